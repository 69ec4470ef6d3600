#include "tools/keymaps/key_map_text.h"

#include <cstdio>

#include "platform/base/utf.h"
#include "tools/ini/ansi_text.h"

namespace keymaps {

namespace {

std::u16string Hex(int value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, static_cast<unsigned>(value));
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

bool StandsForItself(char16_t c) { return c > 0x20 && c != 0x7F && (c < 0x80 || c > 0x9F); }

// A character or code as a token: one character for itself, else hexadecimal.
std::u16string Token(int code) {
    if (code <= 0xFFFF && StandsForItself(static_cast<char16_t>(code))) return std::u16string(1, static_cast<char16_t>(code));
    return Hex(code, 2);
}

// Label text: blanks separate the labels, so a blank or a backslash inside
// one is escaped.
std::u16string LabelText(const std::vector<std::u16string>& labels) {
    std::u16string out;
    for (const std::u16string& label : labels) {
        if (!out.empty()) out += u' ';
        for (char16_t c : label) {
            if (c == u'\\' || !StandsForItself(c)) {
                out += u'\\';
                out += Hex(c, 4);
            } else {
                out += c;
            }
        }
    }
    return out;
}

std::u16string KeyLine(const MapKey& key) {
    std::u16string line;
    for (char c : std::to_string(key.number)) line += static_cast<char16_t>(c);
    line += u' ' + Token(key.code);
    // The variant key has no shifted code: what follows is its labels.
    if (key.code != 0x10104) line += u' ' + Token(key.shiftedCode);
    if (key.code <= 0xFFFF && key.shiftedCode <= 0xFFFF) {
        int used = kPairs;
        while (used > 0 && !key.pairs[used - 1][0] && !key.pairs[used - 1][1]) --used;
        for (int p = 0; p < used; ++p)
            for (char16_t c : key.pairs[p]) line += u' ' + Token(c);
    } else if (!key.labels.empty()) {
        line += u' ' + LabelText(key.labels);
    }
    return line + u"\r\n";
}

}  // namespace

std::string KeyMapBytes(const BuiltMap& map) {
    std::u16string text;
    for (const auto& [number, key] : map.keys) text += KeyLine(key);
    std::string ansi;
    if (zkbd_tool::Utf8ToAnsi(platform::ToUtf8(text), &ansi)) return ansi;
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

}  // namespace keymaps
