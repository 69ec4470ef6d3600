// Conversions between the platform's UTF-16 text and the host's UTF-8, for
// the platform's own use (host paths, the journal, diagnostics). Ill-formed
// input never fails: it becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::string ToUtf8(std::u16string_view text);
// Appends one code point as UTF-16 (a surrogate pair above U+FFFF).
void AppendUtf16(std::u16string& out, char32_t codePoint);
// Appends one code point as UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint);
// The code points of UTF-16 text; a lone surrogate becomes U+FFFD.
std::u32string CodePoints(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

// Length of a terminated UTF-16 string; null counts as empty.
std::size_t WideLength(const char16_t* text);

// A terminated UTF-16 string as a view; null gives an empty view.
inline std::u16string_view WideView(const char16_t* text) { return {text ? text : u"", WideLength(text)}; }

}  // namespace platform
