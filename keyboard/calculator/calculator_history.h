// What the calculator types into the application: its result when the
// display is tapped, and with the history on a paper-tape record of every
// operation.
#pragma once

#include "keyboard/state/calculator_state.h"

// The display's text without a trailing point; nothing without a callback
// or while "Err" shows.
void TypeDisplay(Calculator* calculator);
// The record of left symbol right = the display, framed by short pauses
// when the last text went out less than 250 ms ago.
void TypeOperationHistory(Calculator* calculator, WCHAR symbol, const WCHAR* left, const WCHAR* right);
// One line: prefix, the operand, " = " and the display, then an empty line.
void TypeUnaryHistory(Calculator* calculator, const WCHAR* prefix, double operand);
