/*
 * Loads a script in stages, each of which can refuse it: the kind of file, its size, the bytes
 * read, the UTF-8 check and last ParseScript. The cheap checks on the file come before it is
 * opened. Each refusal is turned into one line of text that begins with the file's name.
 */
#include "handheld/script/script_file.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

namespace handheld {
namespace {

// The length of the UTF-8 sequence at text[i], or 0 when it is none
// (overlong forms and surrogates included).
std::size_t SequenceAt(const std::string& text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    // The bytes 0xC0, 0xC1 and those from 0xF5 up start no valid sequence, nor does a continuation
    // byte, so they get length 0.
    std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    const unsigned char second = byte(i + 1);
    // After these four leads the second byte has a narrower range. 0xF4 0x8F leads up to U+10FFFF,
    // the last code point; anything higher is refused.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

// Empty when the text is UTF-8, else "LINE: byte N (0xHH) is not UTF-8".
std::string FirstBadByte(const std::string& text) {
    int line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
        const std::size_t length = SequenceAt(text, i);
        if (length == 0) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(text[i]));
            // Bytes are counted from 1 within the line: a bad byte right after the first line feed
            // is reported as "2: byte 1".
            return std::to_string(line) + ": byte " + std::to_string(i - lineStart + 1) + " (" + hex +
                   ") is not UTF-8; save the script as UTF-8";
        }
        i += length;
    }
    return {};
}

}  // namespace

bool ReadScriptFile(const std::filesystem::path& file, Script* script, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto status = fs::status(file, ec);
    if (!fs::exists(status)) {
        *error = file.string() + ": no such file";
        return false;
    }
    if (fs::is_directory(status)) {
        *error = file.string() + " is a folder, not a script file";
        return false;
    }
    // A pipe or a device has no size to check, and reading it might never end.
    if (!fs::is_regular_file(status)) {
        *error = file.string() + " is not a regular file; a script is a text file";
        return false;
    }
    const auto size = fs::file_size(file, ec);
    // A size that cannot be read is no refusal yet; the text is measured again once it is in
    // memory.
    if (!ec && size > kLargestScript) {
        *error = file.string() + " is larger than 1 MiB, too large for a script";
        return false;
    }
    // Binary mode keeps the bytes as they are, so the byte numbers in messages match the file.
    std::ifstream in(file, std::ios::binary);
    std::string text;
    if (in) text.assign(std::istreambuf_iterator<char>(in), {});
    if (!in && !in.eof()) {
        *error = file.string() + ": cannot be read";
        return false;
    }
    // The file may have grown since it was measured.
    if (text.size() > kLargestScript) {
        *error = file.string() + " is larger than 1 MiB, too large for a script";
        return false;
    }
    // Editors on some systems start UTF-8 with a byte-order mark.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    if (const std::string bad = FirstBadByte(text); !bad.empty()) {
        *error = file.string() + ":" + bad;
        return false;
    }
    // Set before the parse, so the name is there even when the parse fails.
    script->name = file.string();
    ScriptError parseError;
    if (!ParseScript(text, script, &parseError)) {
        *error = file.string() + ":" + std::to_string(parseError.line) + ": " + parseError.reason;
        return false;
    }
    return true;
}

}  // namespace handheld
