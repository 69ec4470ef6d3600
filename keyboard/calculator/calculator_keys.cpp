// The pad's keys: entry on the display, operators with × and ÷ binding
// tighter than + and −, repeated equals, percent, 1/x, √ and the memory.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "keyboard/calculator/calculator.h"
#include "keyboard/calculator/calculator_history.h"

namespace {

// Also the most whole digits FormatNumber can show, so a full entry can be displayed again as a
// value.
constexpr int kEntryDigits = 15;
// Indexed by the key code less 0x30A: 0x30D is index 3, the digit 4.
const WCHAR kDigitOfKey[] = u"789456123";

bool IsAddOrSubtract(INT op) { return op == kCalcAdd || op == kCalcSubtract; }
bool IsMultiplyOrDivide(INT op) { return op == kCalcMultiply || op == kCalcDivide; }

int CountDigits(const WCHAR* text) {
    int n = 0;
    for (const WCHAR* p = text; *p; ++p)
        if (*p >= u'0' && *p <= u'9') ++n;
    return n;
}

// The display's text as a number; it holds only digits, a point and a sign.
double DisplayValue(const WCHAR* text) {
    std::string narrow;
    for (const WCHAR* p = text; *p; ++p) narrow += static_cast<char>(*p);
    // An entry erased to nothing reads as 0.
    return std::strtod(narrow.c_str(), nullptr);
}

// Begins a new number. The old value stops counting as an operand, while the accumulator and the
// pending operator stay for it to join.
void StartEntry(Calculator* c, const WCHAR* text) {
    lstrcpynW(c->displayText, text, kCalculatorDisplayChars);
    c->valueValid = FALSE;
    c->entering = TRUE;
}

void Append(Calculator* c, WCHAR ch) {
    const int n = lstrlenW(c->displayText);
    if (n + 1 >= kCalculatorDisplayChars) return;
    c->displayText[n] = ch;
    c->displayText[n + 1] = 0;
}

void EnterDigit(Calculator* c, WCHAR digit) {
    // More zeros after a lone 0 change nothing.
    if (digit == u'0' && c->entering && lstrcmpW(c->displayText, u"0") == 0) return;
    if (!c->entering) StartEntry(c, u"");
    if (CountDigits(c->displayText) >= kEntryDigits) {
        MessageBeep(0);
        return;
    }
    // A lone 0 gives way to the digit, so 0 then 5 reads "5" and not "05".
    if (lstrcmpW(c->displayText, u"0") == 0) c->displayText[0] = 0;
    Append(c, digit);
    RepaintCalculatorDisplay(c);
}

void EnterPoint(Calculator* c) {
    if (!c->entering) {
        StartEntry(c, u"0.");
        RepaintCalculatorDisplay(c);
        return;
    }
    const WCHAR* text = c->displayText;
    // The sign takes no place. With 15 digits entered a point is refused, as no decimal could
    // follow it.
    const int places = lstrlenW(text) - (text[0] == u'-' ? 1 : 0);
    if (places >= kEntryDigits || wcschr(text, u'.')) {
        MessageBeep(0);
        return;
    }
    if (!text[0]) Append(c, u'0');
    Append(c, u'.');
    RepaintCalculatorDisplay(c);
}

void Backspace(Calculator* c) {
    const int n = lstrlenW(c->displayText);
    // Works on an entry in progress; a computed result can't be shortened.
    if (!c->entering || n == 0) return;
    c->displayText[n - 1] = 0;
    // Erasing the last digit of "-5" takes the sign along.
    if (lstrcmpW(c->displayText, u"-") == 0) c->displayText[0] = 0;
    RepaintCalculatorDisplay(c);
}

void Negate(Calculator* c) {
    if (c->entering) {
        WCHAR* text = c->displayText;
        const int n = lstrlenW(text);
        if (text[0] == u'-') {
            // Moving n characters from the second one on includes the terminating zero; the other
            // direction moves n + 1 for the same reason.
            memmove(text, text + 1, static_cast<size_t>(n) * sizeof(WCHAR));
        } else if (n + 1 < kCalculatorDisplayChars) {
            memmove(text + 1, text, static_cast<size_t>(n + 1) * sizeof(WCHAR));
            text[0] = u'-';
        }
        RepaintCalculatorDisplay(c);
        return;
    }
    // After an operator the sign starts the next number rather than
    // turning the last one.
    if (c->pendingOperator && c->pendingOperator != kCalcEquals) {
        lstrcpynW(c->displayText, u"0", kCalculatorDisplayChars);
        c->entering = TRUE;
        RepaintCalculatorDisplay(c);
        return;
    }
    c->value = -c->value;
    FormatDisplay(c, c->value);
}

// Drops the current number but keeps the calculation: 200 + 7, C, 5 = gives 205.
void ClearEntry(Calculator* c) {
    lstrcpynW(c->displayText, u"0.", kCalculatorDisplayChars);
    c->value = 0;
    c->valueValid = FALSE;
    c->entering = FALSE;
    RepaintCalculatorDisplay(c);
}

// Turns the typed text into the value. Without an entry it changes nothing, so a result or a
// recalled number stays usable as an operand.
void CommitEntry(Calculator* c) {
    if (!c->entering) return;
    c->value = DisplayValue(c->displayText);
    c->valueValid = TRUE;
    c->entering = FALSE;
}

WCHAR OperatorSymbol(INT op) {
    switch (op) {
        case kCalcDivide:
            return u'/';
        case kCalcMultiply:
            return u'*';
        case kCalcSubtract:
            return u'-';
        default:
            return u'+';
    }
}

double ComputeOperation(Calculator* c, double a, double b, INT op) {
    double r = 0;
    switch (op) {
        case kCalcDivide:
            if (b == 0) ShowCalcError(c);
            else r = a / b;
            break;
        case kCalcMultiply:
            r = a * b;
            break;
        case kCalcSubtract:
            r = a - b;
            break;
        default:
            r = a + b;
            break;
    }
    // The division above is what can set this; the display then already shows "Err".
    if (c->error) return 0;
    WCHAR left[kCalculatorDisplayChars] = {};
    WCHAR right[kCalculatorDisplayChars] = {};
    const bool history = c->historyOn;
    // The operands are printed before the display changes, and the record is typed after it,
    // because the record reads the result from there.
    if (history) {
        FormatNumber(a, left);
        FormatNumber(b, right);
    }
    FormatDisplay(c, r);
    if (history && !c->error) TypeOperationHistory(c, OperatorSymbol(op), left, right);
    // The unrounded result goes on into the calculation, not the text shown. It may also have been
    // too long to show, so callers test the error flag.
    return r;
}

// Works out the pending operator and, if asked, the addition or subtraction held back behind it.
// For 2 + 3 × 4 = it computes 12 first, then 2 + 12 = 14. With withHeld false, as when another ×
// follows, the 2 + goes on waiting.
void EvaluatePending(Calculator* c, bool withHeld) {
    if (c->accumulatorValid && c->valueValid) {
        const double right = c->value;
        const double r = ComputeOperation(c, c->accumulator, right, c->pendingOperator);
        if (c->error) return;
        c->value = r;
        c->valueValid = TRUE;
        c->accumulatorValid = FALSE;
        c->pendingOperator = 0;
        double lastRight = right;
        if (withHeld && c->heldPending) {
            c->value = ComputeOperation(c, c->heldOperand, r, c->heldOperator);
            if (c->error) return;
            c->heldPending = FALSE;
            c->heldOperator = 0;
            lastRight = r;
        }
        // Keeps the last right-hand side for repeated equals: 3 after 5 + 3, 12 after 2 + 3 × 4.
        // While a sum is still held, this field is its left side and must not be overwritten.
        if (!c->heldPending) c->heldOperand = lastRight;
        return;
    }
    // Equals pressed again repeats the last step: 5 + 3 = = gives 8, then 11. A new number works
    // too: 7 = then gives 10.
    if (c->pendingOperator == kCalcEquals && c->heldOperator) {
        c->value = ComputeOperation(c, c->value, c->heldOperand, c->heldOperator);
        return;
    }
    FormatDisplay(c, c->value);
}

void ApplyOperator(Calculator* c, INT op) {
    CommitEntry(c);
    if (c->accumulatorValid && c->valueValid) {
        // × or ÷ after a pending + or − puts the sum aside. In 2 + 3 × the 2 and the + are held,
        // and 3 becomes the left side of the product.
        if (IsMultiplyOrDivide(op) && IsAddOrSubtract(c->pendingOperator)) {
            c->heldOperator = c->pendingOperator;
            c->heldOperand = c->accumulator;
            c->heldPending = TRUE;
            c->accumulatorValid = FALSE;
        } else {
            EvaluatePending(c, IsAddOrSubtract(op));
            if (c->error) return;
        }
    }
    // With no number in between, the new operator just replaces the old one: 5 + × 3 = gives 15.
    c->pendingOperator = op;
    if (c->valueValid) {
        c->accumulator = c->value;
        c->accumulatorValid = TRUE;
        c->valueValid = FALSE;
    }
}

void Equals(Calculator* c) {
    // Read before the evaluation, which clears both operator fields. A held sum is the last step
    // computed, so its operator is the one to repeat.
    const INT remembered =
        c->heldPending || c->pendingOperator == kCalcEquals ? c->heldOperator : c->pendingOperator;
    CommitEntry(c);
    // With no second number the first serves as both: 5 + = gives 10.
    if (c->accumulatorValid && !c->valueValid) {
        c->value = c->accumulator;
        c->valueValid = TRUE;
    }
    EvaluatePending(c, true);
    if (c->error) return;
    c->pendingOperator = kCalcEquals;
    c->heldOperator = remembered;
}

// 200 + 5 % adds five percent of 200; with × or ÷ it is plain equals.
void Percent(Calculator* c) {
    if (IsAddOrSubtract(c->pendingOperator)) {
        CommitEntry(c);
        // For 200 + 5 % the value becomes 5 × 200 × 0.01 = 10, so Equals shows 210 and a further
        // equals adds 10 again.
        if (!c->heldPending && c->accumulatorValid && c->valueValid) c->value = c->value * c->accumulator * 0.01;
    }
    Equals(c);
}

// Replaces the current number and leaves the pending calculation alone: 5 + 9 √ = gives 8.
// Straight after an operator it takes the number before it, so 9 + √ = gives 12.
void ApplyUnaryOperator(Calculator* c, INT op) {
    CommitEntry(c);
    const double operand = c->value;
    double r = 0;
    if (op == kCalcReciprocal) {
        if (operand == 0) ShowCalcError(c);
        else r = 1 / operand;
    } else {
        if (operand < 0) ShowCalcError(c);
        else r = std::sqrt(operand);
    }
    c->value = r;
    c->valueValid = TRUE;
    if (c->error) return;
    FormatDisplay(c, r);
    if (c->historyOn && !c->error) TypeUnaryHistory(c, op == kCalcReciprocal ? u"1/" : u"\u221A", operand);
}

void MemoryStore(Calculator* c) {
    CommitEntry(c);
    c->memory = c->value;
    // Storing 0 turns the memory off. The number shown stays the same, so a repaint is needed just
    // when the on state changes.
    const BOOL on = c->memory != 0;
    const bool changed = on != c->memoryOn;
    c->memoryOn = on;
    if (changed) RepaintCalculatorDisplay(c);
}

// Starts from 0 when the memory is off. It stays on even if the sum comes to 0, unlike after a
// store.
void MemoryAdd(Calculator* c) {
    if (!c->memoryOn) {
        c->memory = 0;
        c->memoryOn = TRUE;
        RepaintCalculatorDisplay(c);
    }
    CommitEntry(c);
    c->memory += c->value;
}

void MemoryClear(Calculator* c) {
    // Comes before the test, so the key ends an entry even with the memory off.
    CommitEntry(c);
    if (!c->memoryOn) return;
    c->memoryOn = FALSE;
    c->memory = 0;
    RepaintCalculatorDisplay(c);
}

void MemoryRecall(Calculator* c) {
    // An entry in progress is discarded. The recalled number counts as an operand, and a memory
    // that is off recalls 0.
    c->entering = FALSE;
    c->value = c->memory;
    c->valueValid = TRUE;
    FormatDisplay(c, c->value);
}

}  // namespace

void CalculatorKey(Calculator* c, INT code) {
    if (c->error && code != kCalcAllClear) return;
    // These nine codes are consecutive, so one range check covers them; 0 has its own code further
    // on.
    if (code >= kCalcDigit7 && code <= kCalcDigit3) return EnterDigit(c, kDigitOfKey[code - kCalcDigit7]);
    switch (code) {
        case kCalcDigit0:
            return EnterDigit(c, u'0');
        case kCalcPoint:
            return EnterPoint(c);
        case kCalcBackspace:
            return Backspace(c);
        case kCalcNegate:
            return Negate(c);
        case kCalcClear:
            return ClearEntry(c);
        case kCalcAllClear:
            ClearCalculator(c);
            // ClearCalculator leaves the screen as it was, so "Err" or the old number would stay
            // visible without this.
            return RepaintCalculatorDisplay(c);
        case kCalcDivide:
        case kCalcMultiply:
        case kCalcSubtract:
        case kCalcAdd:
            return ApplyOperator(c, code);
        case kCalcEquals:
            return Equals(c);
        case kCalcPercent:
            return Percent(c);
        case kCalcReciprocal:
        case kCalcSquareRoot:
            return ApplyUnaryOperator(c, code);
        case kCalcMemoryStore:
            return MemoryStore(c);
        case kCalcMemoryAdd:
            return MemoryAdd(c);
        case kCalcMemoryClear:
            return MemoryClear(c);
        case kCalcMemoryRecall:
            return MemoryRecall(c);
        case kCalcHistory:
            c->historyOn = !c->historyOn;
            return RepaintCalculatorDisplay(c);
        case kCalcDisplay:
            // Types the text as it stands and does not end an entry, so digits can still be added
            // afterwards.
            return TypeDisplay(c);
        default:
            return;  // 0x31E and anything else: nothing
    }
}
