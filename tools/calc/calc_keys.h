// The key language of "zkbd-tool calc": one character per key of the
// calculator pad, written as the key's face.
//   0-9 . + - * / = %   as on the keys
//   r 1/x   q square root   n +/-   b backspace   c C   a AC
//   M MS   P M+   K MC   R MR   h history   t tap on the display
#pragma once

#include "keyboard/calculator/calculator.h"

namespace calc_tool {

// The calculator's action code of a face; 0 for a character that is no key.
inline INT CodeOfFace(char face) {
    static const char kDigitsOnPad[] = "789456123";
    for (int i = 0; i < 9; ++i)
        if (face == kDigitsOnPad[i]) return kCalcDigit7 + i;
    switch (face) {
        case '0': return kCalcDigit0;
        case '.': return kCalcPoint;
        case '+': return kCalcAdd;
        case '-': return kCalcSubtract;
        case '*': return kCalcMultiply;
        case '/': return kCalcDivide;
        case '=': return kCalcEquals;
        case '%': return kCalcPercent;
        case 'r': return kCalcReciprocal;
        case 'q': return kCalcSquareRoot;
        case 'n': return kCalcNegate;
        case 'b': return kCalcBackspace;
        case 'c': return kCalcClear;
        case 'a': return kCalcAllClear;
        case 'M': return kCalcMemoryStore;
        case 'P': return kCalcMemoryAdd;
        case 'K': return kCalcMemoryClear;
        case 'R': return kCalcMemoryRecall;
        case 'h': return kCalcHistory;
        case 't': return kCalcDisplay;
        default: return 0;
    }
}

}  // namespace calc_tool
