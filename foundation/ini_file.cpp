#include "foundation/ini_file.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "foundation/ascii_text.h"
#include "foundation/read_whole_file.h"

using foundation_detail::EqualsIgnoringAsciiCase;

namespace {

// The cast keeps bytes above 127 from counting as blanks where char is signed.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// Cuts the comment and the blanks around the text; returns its new start.
char* TrimLine(char* line) {
    // The comment goes first, so that the blanks before it are trimmed too. A semicolon inside a
    // value also cuts it: "a=b;c" leaves "a=b".
    if (char* comment = std::strchr(line, ';')) *comment = 0;
    while (*line && IsBlank(*line)) ++line;
    size_t length = std::strlen(line);
    while (length > 0 && IsBlank(line[length - 1])) line[--length] = 0;
    return line;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsScanSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The "%x" conversion: blanks, an optional sign and "0x", hexadecimal digits.
// The 32-bit result saturates as the device's conversion does.
bool ScanHex(const char* text, unsigned* result) {
    while (IsScanSpace(*text)) ++text;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    // The prefix is skipped only when a hexadecimal digit follows it; "0x" alone is read as the
    // digit 0.
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && HexDigit(text[2]) >= 0) text += 2;
    if (HexDigit(*text) < 0) return false;
    unsigned long long number = 0;
    for (; HexDigit(*text) >= 0; ++text) {
        number = number * 16 + static_cast<unsigned>(HexDigit(*text));
        // Holding the number at one above UINT_MAX marks the overflow and keeps further digits
        // from wrapping the 64-bit total.
        if (number > UINT_MAX) number = UINT_MAX + 1ull;
    }
    unsigned value = number > UINT_MAX ? UINT_MAX : static_cast<unsigned>(number);
    *result = negative ? 0u - value : value;
    return true;
}

// Decimal conversion as atoi reads it, saturating instead of overflowing.
int ScanDecimal(const char* text) {
    while (IsScanSpace(*text)) ++text;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    long long number = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        number = number * 10 + (*text - '0');
        // The cap is 2147483648, one above INT_MAX, so that a negative number can reach INT_MIN; a
        // positive one is cut to INT_MAX below.
        if (number > static_cast<long long>(INT_MAX) + 1) number = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) return static_cast<int>(-number);
    return number > INT_MAX ? INT_MAX : static_cast<int>(number);
}

// Copies the folder of the running program, with its trailing backslash.
bool ProgramFolder(WCHAR* folder, DWORD capacity) {
    DWORD length = GetModuleFileNameW(nullptr, folder, capacity);
    // A length equal to the capacity means that the path was cut short.
    if (length == 0 || length >= capacity) return false;
    while (length > 0 && folder[length - 1] != u'\\') --length;
    folder[length] = 0;
    return true;
}


}  // namespace

IniFile::IniFile(const WCHAR* iniPath) : sections(sizeof(char*)), entries(sizeof(IniEntry)), path{}, strings(4096) {
    if (iniPath) Load(iniPath);
}

IniFile::~IniFile() = default;

int IniFile::Load(const WCHAR* newPath) {
    if (newPath && newPath[0]) {
        WCHAR full[MAX_PATH] = {};
        size_t used = 0;
        if (newPath[0] != u'\\' && newPath[1] != u':') {
            if (!ProgramFolder(full, MAX_PATH)) return 0;
            used = wcslen(full);
        }
        size_t length = wcslen(newPath);
        // A path that does not fit is refused rather than cut, so that a
        // shortened name can never read another file.
        if (used + length >= MAX_PATH) return 0;
        std::memcpy(full + used, newPath, length * sizeof(WCHAR));
        full[used + length] = 0;
        // The stored path is replaced only once the new one is complete, so a refused name leaves
        // it as it was.
        std::memcpy(path, full, sizeof(path));
    }
    BYTE* text = ReadWholeFile(path, nullptr);
    if (!text) return 0;
    Parse(reinterpret_cast<char*>(text));
    std::free(text);
    return 1;
}

// A line ends at '\r', and a '\n' right after it is skipped; a '\n' alone ends no line. The
// current section starts as null in each call, so it does not carry over from text parsed earlier.
void IniFile::Parse(char* text) {
    if (!text) return;
    const char* currentSection = nullptr;
    char* p = text;
    for (;;) {
        char* line = p;
        while (*p && *p != '\r') ++p;
        // Taken before p moves on; a final line without '\r' is still parsed before the loop ends.
        bool last = *p == 0;
        if (!last) {
            *p++ = 0;
            if (*p == '\n') ++p;
        }
        ParseLine(line, &currentSection);
        if (last) break;
    }
}

void IniFile::ParseLine(char* line, const char** currentSection) {
    line = TrimLine(line);
    if (!*line) return;
    if (line[0] == '[') {
        if (char* close = std::strchr(line + 1, ']')) {
            close[1] = 0;
            const char* section = strings.CopyNarrow(line);
            auto** slot = section ? static_cast<const char**>(sections.Append(1)) : nullptr;
            if (slot) *slot = section;
            else lastFound_ = nullptr;  // a failed growth empties the sections
            // Keys after a header that could not be kept must not land in
            // the section before it.
            *currentSection = slot ? section : nullptr;
            return;
        }
    }
    char* value = nullptr;
    if (char* equals = std::strchr(line, '=')) {
        *equals = 0;
        value = TrimLine(equals + 1);
        if (!*value) value = nullptr;
    }
    char* key = TrimLine(line);
    if (!*key) return;
    const char* pooledKey = strings.CopyNarrow(key);
    const char* pooledValue = value ? strings.CopyNarrow(value) : nullptr;
    if (!pooledKey || (value && !pooledValue)) return;
    auto* entry = static_cast<IniEntry*>(entries.Append(1));
    if (!entry) return;
    *entry = {*currentSection, pooledKey, pooledValue};
}

bool IniFile::FindSection(const char* name, const char** section) const {
    *section = nullptr;
    if (!name) return true;
    if (lastFound_ && EqualsIgnoringAsciiCase(lastFound_, name)) {
        *section = lastFound_;
        return true;
    }
    for (INT i = 0; i < sections.count; ++i) {
        const char* candidate = *sections.At<const char*>(i);
        if (EqualsIgnoringAsciiCase(candidate, name)) {
            *section = lastFound_ = candidate;
            return true;
        }
    }
    return false;
}

const IniEntry* IniFile::FindEntry(const char* section, const char* key) const {
    const char* wanted = nullptr;
    if (!key || !FindSection(section, &wanted)) return nullptr;
    for (INT i = 0; i < entries.count; ++i) {
        const IniEntry* entry = entries.At<IniEntry>(i);
        if (entry->section == wanted && EqualsIgnoringAsciiCase(entry->key, key)) return entry;
    }
    return nullptr;
}

const char* IniFile::GetString(const char* section, const char* key) const {
    const IniEntry* entry = FindEntry(section, key);
    // Null stands both for a missing key and for a key without a value.
    return entry ? entry->value : nullptr;
}

int IniFile::GetInt(const char* section, const char* key, int defaultValue) const {
    const char* value = GetString(section, key);
    if (!value) return defaultValue;
    unsigned hex = 0;
    // "0x1F" gives 31 and "0xFFFFFFFF" gives -1. With no digit after the prefix, the decimal scan
    // stops at the 'x' and gives 0.
    if (value[0] == '0' && value[1] == 'x' && ScanHex(value + 2, &hex)) return static_cast<int>(hex);
    return ScanDecimal(value);
}

int IniFile::NextInSection(const char* section, int* cursor, const char** key, const char** value) const {
    if (!cursor) return 0;
    const char* wanted = nullptr;
    INT i = *cursor < 0 ? 0 : *cursor;
    if (!FindSection(section, &wanted)) i = entries.count;
    for (; i < entries.count; ++i) {
        const IniEntry* entry = entries.At<IniEntry>(i);
        if (entry->section != wanted) continue;
        if (key) *key = entry->key;
        if (value) *value = entry->value;
        *cursor = i + 1;
        return 1;
    }
    *cursor = entries.count;
    return 0;
}
