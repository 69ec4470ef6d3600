// 8-bit text of the device (its ANSI code page) and the host's UTF-8.
#pragma once

#include <string>

namespace zkbd_tool {

std::string AnsiToUtf8(const char* text);
// False when the text holds a character the code page cannot show.
bool Utf8ToAnsi(const std::string& text, std::string* ansi);

}  // namespace zkbd_tool
