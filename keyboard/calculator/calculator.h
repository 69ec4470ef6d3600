// The pocket calculator of mode Calc: its life with the keyboard window and
// its keys.
#pragma once

#include "keyboard/state/calculator_state.h"

// The calculator's keys as they come from the key map, less 0x10000.
enum : INT {
    kCalcHistory = 0x301,
    kCalcDisplay = 0x302,
    kCalcMemoryStore = 0x303,
    kCalcMemoryAdd = 0x304,
    kCalcMemoryClear = 0x305,
    kCalcMemoryRecall = 0x306,
    kCalcBackspace = 0x307,
    kCalcAllClear = 0x308,
    kCalcClear = 0x309,
    kCalcDigit7 = 0x30A,  // 0x30A..0x312: 7 8 9 4 5 6 1 2 3
    kCalcDigit3 = 0x312,
    kCalcNegate = 0x313,
    kCalcDigit0 = 0x314,
    kCalcPoint = 0x315,
    kCalcDivide = 0x316,
    kCalcReciprocal = 0x317,
    kCalcMultiply = 0x318,
    kCalcPercent = 0x319,
    kCalcSubtract = 0x31A,
    kCalcSquareRoot = 0x31B,
    kCalcAdd = 0x31C,
    kCalcEquals = 0x31D,
    kCalcNothing = 0x31E,
};

// The callback the calculator types through (the window's own).
void SetCalculatorCallback(Calculator* calculator, IIMCallback* callback);
// AC: everything cleared, the display "0.".
void ClearCalculator(Calculator* calculator);
// One key of the pad (an action code above). While "Err" shows only AC
// is taken.
void CalculatorKey(Calculator* calculator, INT code);

// x as the display shows it: 14 decimals at most, shortened to 16
// characters (17 with a minus sign), trailing zeros cut but not the point.
// False when it does not fit; text has kCalculatorDisplayChars.
bool FormatNumber(double x, WCHAR* text);
// x on the display, or "Err" when it does not fit.
void FormatDisplay(Calculator* calculator, double x);
// "Err" on the display; every key but AC is ignored from now on.
void ShowCalcError(Calculator* calculator);
// Repaints the display where it was last drawn.
void RepaintCalculatorDisplay(Calculator* calculator);
