// Recognisable value contents for the registry's process tests: each value
// says its own name and the round that wrote it, and its length changes from
// round to round, so a torn or mixed-up write cannot pass for a good one.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace registry_test {

inline std::u16string PatternName(const std::string& prefix, int index) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d", index);
    std::u16string name;
    for (char c : prefix + digits) name += static_cast<char16_t>(c);
    return name;
}

inline std::vector<BYTE> Pattern(const std::u16string& name, long round) {
    std::u16string text = name + u" round ";
    for (char c : std::to_string(round)) text += static_cast<char16_t>(c);
    text += u' ';
    text.append(static_cast<std::size_t>(round % 13), u'\x00e9');
    text += u'\0';
    std::vector<BYTE> bytes;
    for (char16_t unit : text) {
        bytes.push_back(static_cast<BYTE>(unit & 0xFF));
        bytes.push_back(static_cast<BYTE>(unit >> 8));
    }
    return bytes;
}

// The round whose pattern the bytes are exactly, or -1.
inline long PatternRound(const std::u16string& name, const std::vector<BYTE>& bytes) {
    std::u16string prefix = name + u" round ";
    std::u16string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) text += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    if (text.compare(0, prefix.size(), prefix) != 0) return -1;
    long round = 0;
    std::size_t i = prefix.size();
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9' && i < prefix.size() + 12; ++i)
        round = round * 10 + (text[i] - u'0');
    if (i == prefix.size()) return -1;
    return Pattern(name, round) == bytes ? round : -1;
}

}  // namespace registry_test
