// The pocket calculator's record: a part of the keyboard window that keeps
// its state across mode switches. Its life and its keys are the calculator's
// own (keyboard/calculator).
#pragma once

#include <sip.h>

#include "keyboard/files/gdi_handles.h"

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
    FontHandle displayFont;
    BitmapHandle memoryGlyph;
    BitmapHandle historyGlyph;
    RECT displayRect;
    DWORD lastTypedTick;

    // Display font and glyphs made, then all clear. The font and the glyphs
    // go with it.
    Calculator();
    Calculator(const Calculator&) = delete;
    Calculator& operator=(const Calculator&) = delete;
};
