// The device's ANSI code page (1252) for the platform's own use.
#pragma once

#include <string>
#include <string_view>

namespace platform {

char16_t AnsiToWide(unsigned char byte);
std::u16string AnsiToWide(std::string_view text);

// The byte for a character, or -1 when code page 1252 has none.
int WideToAnsi(char16_t c);

}  // namespace platform
