// The pocket calculator of mode Calc: a record inside the keyboard window
// that keeps its state across mode switches.
#pragma once

#include <sip.h>

struct KeyboardWindow;

enum { kCalculatorDisplayChars = 20 };

struct Calculator {
    BOOL entering;
    BOOL error;
    double accumulator;
    BOOL accumulatorValid;
    double value;
    BOOL valueValid;
    INT pendingOperator;
    double heldOperand;
    BOOL heldPending;
    INT heldOperator;
    BOOL historyOn;
    BOOL memoryOn;
    double memory;
    WCHAR displayText[kCalculatorDisplayChars];
    IIMCallback* callback;
    KeyboardWindow* window;
    HFONT displayFont;
    HBITMAP memoryGlyph;
    HBITMAP historyGlyph;
    RECT displayRect;
    DWORD lastTypedTick;

    // Display font and glyphs made, then all clear.
    Calculator();
    // The font and the glyphs are deleted.
    ~Calculator();
    Calculator(const Calculator&) = delete;
    Calculator& operator=(const Calculator&) = delete;
};

// The callback the calculator types through (the window's own).
void SetCalculatorCallback(Calculator* calculator, IIMCallback* callback);
// AC: everything cleared, the display "0.".
void ClearCalculator(Calculator* calculator);
