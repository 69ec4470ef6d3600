/*
 * Converts between the device's code page and UTF-8 by way of UTF-16. Each Windows conversion runs
 * twice, first without a buffer to learn the length, then to fill a string of that size.
 */
#include "tools/ini/ansi_text.h"

#include <windows.h>

#include <cstring>

#include "platform/base/utf.h"

namespace zkbd_tool {

std::string AnsiToUtf8(const char* text) {
    int length = static_cast<int>(std::strlen(text));
    if (length == 0) return {};
    int wideLength = MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0);
    std::u16string wide(static_cast<size_t>(wideLength > 0 ? wideLength : 0), u'\0');
    if (wideLength > 0) MultiByteToWideChar(CP_ACP, 0, text, length, wide.data(), wideLength);
    return platform::ToUtf8(wide);
}

bool Utf8ToAnsi(const std::string& text, std::string* ansi) {
    // The input is fully converted before the output is cleared, so both arguments may be the same
    // string.
    std::u16string wide = platform::FromUtf8(text);
    ansi->clear();
    if (wide.empty()) return true;
    int length = static_cast<int>(wide.size());
    int ansiLength = WideCharToMultiByte(CP_ACP, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (ansiLength <= 0) return false;
    ansi->assign(static_cast<size_t>(ansiLength), '\0');
    BOOL usedDefault = FALSE;
    WideCharToMultiByte(CP_ACP, 0, wide.data(), length, ansi->data(), ansiLength, nullptr, &usedDefault);
    // On false the output still holds the text with substitutes.
    return !usedDefault;
}

}  // namespace zkbd_tool
