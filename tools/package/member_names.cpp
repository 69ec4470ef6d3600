/*
 * Turns the UTF-16 names of package members into UTF-8, escaped for messages and listings, or
 * plain as names of host files.
 */
#include "tools/package/member_names.h"

#include <cstdio>

#include "platform/base/utf.h"

namespace skintool {

namespace {

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::string PrintableMemberName(const std::u16string& name) {
    std::string out;
    char code[8];
    for (size_t i = 0; i < name.size(); ++i) {
        char16_t c = name[i];
        // Pairs are tested before single surrogates, so a half that reaches the next branch has no
        // partner. The extra step of i skips the second half.
        if (IsHigh(c) && i + 1 < name.size() && IsLow(name[i + 1])) {
            out += platform::ToUtf8(name.substr(i, 2));
            ++i;
        } else if (IsHigh(c) || IsLow(c)) {
            std::snprintf(code, sizeof code, "\\u%04X", static_cast<unsigned>(c));
            out += code;
        } else if (c == u'\n') {
            out += "\\n";
        } else if (c == u'\t') {
            out += "\\t";
        } else if (c == u'\\') {
            // Doubled so that a name holding a backslash and an n looks different from one holding
            // a line feed.
            out += "\\\\";
        } else if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
            std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned>(c));
            out += code;
        } else {
            out += platform::ToUtf8(std::u16string(1, c));
        }
    }
    return out;
}

std::string HostFileName(const std::u16string& name) { return platform::ToUtf8(name); }

}  // namespace skintool
