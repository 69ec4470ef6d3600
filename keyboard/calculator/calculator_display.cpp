// The number on the display: printed as the pad's 16 places allow.
#include "keyboard/calculator/calculator.h"

#include <cmath>
#include <string>

#include "keyboard/render/painting.h"

namespace {

constexpr int kDecimals = 14;
constexpr int kDisplayPlaces = 16;

std::u16string Printed(double x, int decimals) {
    WCHAR format[16];
    // Builds the format first: 11 decimals give "%.11f".
    swprintf(format, 16, u"%%.%df", decimals);
    return platform::FormatWide(format, x);
}

void CutTrailingZeros(std::u16string& s) {
    // Without a point the zeros belong to the number: 100000000000000 must keep them.
    if (s.find(u'.') == std::u16string::npos) return;
    while (!s.empty() && s.back() == u'0') s.pop_back();
}

}  // namespace

bool FormatNumber(double x, WCHAR* text) {
    if (!std::isfinite(x)) return false;
    if (x == 0) x = 0;  // no "-0." after negating zero
    std::u16string s = Printed(x, kDecimals);
    const int m = s[0] == u'-' ? 1 : 0;
    const int n = static_cast<int>(s.size());
    const int limit = kDisplayPlaces + m;
    if (s.find(u'.') != std::u16string::npos) {
        if (n > limit) {
            const int excess = n - limit;
            if (excess > kDecimals) return false;
            s = Printed(x, kDecimals - excess);
            if (static_cast<int>(s.size()) > limit) return false;
        }
        CutTrailingZeros(s);
    }
    // Printed without decimals the number may have rounded up to a sixteenth
    // digit, one more than the pad shows.
    if (s.find(u'.') == std::u16string::npos && static_cast<int>(s.size()) > limit - 1) return false;
    lstrcpynW(text, s.c_str(), kCalculatorDisplayChars);
    return true;
}

void FormatDisplay(Calculator* c, double x) {
    // A number that doesn't fit sets the error flag, so callers check c->error afterwards.
    if (!FormatNumber(x, c->displayText)) {
        ShowCalcError(c);
        return;
    }
    RepaintCalculatorDisplay(c);
}

void ShowCalcError(Calculator* c) {
    c->error = TRUE;
    lstrcpynW(c->displayText, u"Err", kCalculatorDisplayChars);
    RepaintCalculatorDisplay(c);
}

void RepaintCalculatorDisplay(Calculator* c) {
    // Before there is a window the text changes without a repaint.
    if (c->window) RefreshKeyboard(c->window, &c->displayRect);
}
