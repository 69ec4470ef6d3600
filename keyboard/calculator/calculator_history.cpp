/*
 * Sends the calculator's results to the application through its callback. The functions take the
 * result from the display text, so the display must be updated before they run. They share the
 * tick of the last typing, by which an operation's record decides whether to wait first.
 */
#include "keyboard/calculator/calculator_history.h"

#include <string>

#include "keyboard/calculator/calculator.h"
#include "keyboard/keys/key_output.h"

namespace {

// Records typed close together get a pause, so the application keeps up.
constexpr DWORD kCloseTogether = 250;
constexpr DWORD kRecordPause = 100;
constexpr int kRuleExtra = 9;  // the rule reaches past the tab stop

int Longest(const WCHAR* a, const WCHAR* b, const WCHAR* c) {
    int n = lstrlenW(a);
    if (lstrlenW(b) > n) n = lstrlenW(b);
    if (lstrlenW(c) > n) n = lstrlenW(c);
    return n;
}

void Type(Calculator* c, const std::u16string& text) { TypeTextThrough(c->callback, text.c_str()); }

}  // namespace

void TypeDisplay(Calculator* c) {
    if (!c->callback || c->error) return;
    WCHAR text[kCalculatorDisplayChars];
    lstrcpynW(text, c->displayText, kCalculatorDisplayChars);
    const int n = lstrlenW(text);
    // "12." is typed as "12".
    if (n > 0 && text[n - 1] == u'.') text[n - 1] = 0;
    TypeTextThrough(c->callback, text);
    c->lastTypedTick = GetTickCount();
}

void TypeOperationHistory(Calculator* c, WCHAR symbol, const WCHAR* left, const WCHAR* right) {
    // The unsigned difference stays right when the tick count wraps round to 0.
    if (GetTickCount() - c->lastTypedTick < kCloseTogether) Sleep(kRecordPause);
    const WCHAR* result = c->displayText;
    Type(c, platform::FormatWide(u"\r \t%s\r%c\t%s\r", left, symbol, right));
    // For 12 + 5 the longest text is "12." or "17.", so the rule has 3 + 9 = 12 dashes.
    Type(c, std::u16string(static_cast<size_t>(Longest(left, right, result) + kRuleExtra), u'-'));
    Type(c, platform::FormatWide(u"\r=\t%s\r", result));
    Sleep(kRecordPause);
    c->lastTypedTick = GetTickCount();
}

void TypeUnaryHistory(Calculator* c, const WCHAR* prefix, double operand) {
    WCHAR text[kCalculatorDisplayChars] = {};
    // If the operand doesn't fit, the text stays empty and the line is typed without it.
    FormatNumber(operand, text);
    Type(c, platform::FormatWide(u"%s%s = %s\r\r", prefix, text, c->displayText));
    c->lastTypedTick = GetTickCount();
}
