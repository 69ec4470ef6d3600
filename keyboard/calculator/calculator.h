// The pocket calculator of mode Calc: its life with the keyboard window and
// its keys.
#pragma once

#include "keyboard/window/calculator.h"

// The callback the calculator types through (the window's own).
void SetCalculatorCallback(Calculator* calculator, IIMCallback* callback);
// AC: everything cleared, the display "0.".
void ClearCalculator(Calculator* calculator);
