// The key language of "zkbd-tool calc": one character per key of the
// calculator pad, written as the key's face.
//   0-9 . + - * / = %   as on the keys
//   r 1/x   q square root   n +/-   b backspace   c C   a AC
//   M MS   P M+   K MC   R MR   h history   t tap on the display
#pragma once

#include <sip.h>

#include <string>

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

// An application that receives what the calculator types: characters as
// they come, a Return as "\r".
class TypedText : public IIMCallback {
public:
    HRESULT QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT SetImInfo(IMINFO*) override { return S_OK; }
    HRESULT SendVirtualKey(BYTE virtualKey, DWORD flags) override {
        if (virtualKey == 0x0D && !(flags & KEYEVENTF_KEYUP)) text += u'\r';
        return S_OK;
    }
    HRESULT SendCharEvents(UINT, UINT, UINT count, UINT*, UINT* chars) override {
        for (UINT i = 0; i < count; ++i) text += static_cast<char16_t>(chars[i]);
        return S_OK;
    }
    HRESULT SendString(BSTR, DWORD) override { return S_OK; }

    std::u16string text;
};

}  // namespace calc_tool
