// Parses arbitrary bytes as an INI file and queries what came out, checking
// that every kept entry is well formed and that queries on them stay sound.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/ini_file.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// Holds when both end characters lie above 32 as unsigned bytes, so 0xE9 passes and a space or tab
// does not. An empty text fails, as does one with a semicolon or carriage return anywhere in it.
bool IsTrimmed(const char* text) {
    size_t length = std::strlen(text);
    if (length == 0) return false;
    return static_cast<unsigned char>(text[0]) > 32 && static_cast<unsigned char>(text[length - 1]) > 32 &&
           !std::strchr(text, ';') && !std::strchr(text, '\r');
}

// Compares addresses, not text: an entry must share the very string kept in the section list. Null
// passes, standing for an entry with no section.
bool IsKnownSection(const IniFile& ini, const char* section) {
    if (!section) return true;
    for (INT i = 0; i < ini.sections.count; ++i)
        if (*ini.sections.At<const char*>(i) == section) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<char> text(data, data + size);
    // Parse takes a C string, so it needs this terminator. An input with a zero byte inside ends
    // there for the parser.
    text.push_back(0);
    IniFile ini;
    ini.Parse(text.data());
    // Nothing may point into the caller's buffer once parsing is done.
    std::memset(text.data(), 'X', size);

    for (INT i = 0; i < ini.sections.count; ++i) {
        const char* section = *ini.sections.At<const char*>(i);
        size_t length = std::strlen(section);
        Check(length >= 2 && section[0] == '[' && section[length - 1] == ']');
        // The first closing bracket must also be the last character, so "[a]b]" may not be kept
        // whole.
        Check(std::strchr(section, ']') == section + length - 1);
    }
    for (INT i = 0; i < ini.entries.count; ++i) {
        const IniEntry* entry = ini.entries.At<IniEntry>(i);
        Check(IsKnownSection(ini, entry->section));
        Check(IsTrimmed(entry->key) && !std::strchr(entry->key, '='));
        Check(!entry->value || IsTrimmed(entry->value));
        const char* found = ini.GetString(entry->section, entry->key);
        if (found) Check(IsTrimmed(found));
        ini.GetInt(entry->section, entry->key, -1);
    }
    // Index -1 asks for the entries with no section, then each kept section follows.
    for (INT i = -1; i < ini.sections.count; ++i) {
        const char* section = i < 0 ? nullptr : *ini.sections.At<const char*>(i);
        int cursor = 0;
        int last = -1;
        const char* key = nullptr;
        const char* value = nullptr;
        while (ini.NextInSection(section, &cursor, &key, &value)) {
            // The cursor must grow with each hit and stay within the entry count, which also
            // proves that the walk ends.
            Check(cursor > last && cursor <= ini.entries.count && key);
            last = cursor;
        }
        Check(cursor == ini.entries.count);
    }
    return 0;
}
