// The .map text: one key per line, "NUMBER CODE [SHIFTED] [MORE...]". A code
// of one character is that character, a longer one the hexadecimal number it
// starts with; what follows the codes depends on the kind of key.
#include <stdlib.h>
#include <string.h>

#include <windows.h>

#include "keyboard/files/key_map_loader.h"

namespace {

// Label texts keep their last character for the terminator.
constexpr int kLabelLength = kKeyChars - 1;
constexpr int kHighestKey = kKeyCount - 1;

bool IsBlank(WCHAR c) { return c == u' ' || c == u'\t'; }
bool IsLineEnd(WCHAR c) { return c == u'\r' || c == u'\n'; }
bool IsSeparator(WCHAR c) { return IsBlank(c) || IsLineEnd(c); }

struct Cursor {
    const WCHAR* p;
    const WCHAR* end;
    const WCHAR* text;        // the start, for offsets in notes
    KeyMapParseNotes* notes;  // or null

    bool AtEnd() const { return p >= end; }
    bool AtLineEnd() const { return p >= end || IsLineEnd(*p); }
    void SkipBlanks() {
        while (p < end && IsBlank(*p)) ++p;
    }
    void SkipBlanksAndLineEnds() {
        while (p < end && IsSeparator(*p)) ++p;
    }
    void SkipToken() {
        while (p < end && !IsSeparator(*p)) ++p;
    }
    void SkipToLineEnd() {
        while (p < end && !IsLineEnd(*p)) ++p;
    }
};

int HexDigit(WCHAR c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// A decimal number with an optional sign, as "%d" reads it. Values far out
// of range are kept out of range instead of overflowing.
bool ScanKeyNumber(Cursor* cursor, int* number) {
    const WCHAR* p = cursor->p;
    bool negative = false;
    if (p < cursor->end && (*p == u'+' || *p == u'-')) {
        negative = *p == u'-';
        ++p;
    }
    if (p >= cursor->end || *p < u'0' || *p > u'9') return false;
    int value = 0;
    for (; p < cursor->end && *p >= u'0' && *p <= u'9'; ++p)
        if (value <= kHighestKey) value = value * 10 + (*p - u'0');
    cursor->p = p;
    *number = negative ? -value : value;
    return true;
}

// The hexadecimal number at the start of a token, as "%x" reads it (sign and
// 0x prefix accepted); *rest is where the number ends. It must have a digit
// and fit 32 bits.
bool ParseHexToken(const WCHAR* p, const WCHAR* end, DWORD* value, const WCHAR** rest) {
    bool negative = false;
    if (p < end && (*p == u'+' || *p == u'-')) {
        negative = *p == u'-';
        ++p;
    }
    if (end - p > 2 && p[0] == u'0' && (p[1] == u'x' || p[1] == u'X') && HexDigit(p[2]) >= 0) p += 2;
    if (p >= end || HexDigit(*p) < 0) return false;
    DWORD number = 0;
    for (; p < end && HexDigit(*p) >= 0; ++p) {
        if (number > 0x0FFFFFFFu) return false;
        number = number * 16 + static_cast<DWORD>(HexDigit(*p));
    }
    *value = negative ? 0u - number : number;
    *rest = p;
    return true;
}

// A code token: one character followed by a separator stands for itself;
// anything longer, or one character that ends the text, is the hexadecimal
// number it starts with. Stored maps rely on that reading, so characters
// after the number are only noted, for the map's author.
bool ReadCodeToken(Cursor* cursor, DWORD* value) {
    const WCHAR* start = cursor->p;
    cursor->SkipToken();
    const WCHAR* tokenEnd = cursor->p;
    if (tokenEnd == start) return false;
    if (tokenEnd - start == 1 && tokenEnd < cursor->end) {
        *value = *start;
        return true;
    }
    const WCHAR* rest = nullptr;
    if (!ParseHexToken(start, tokenEnd, value, &rest)) return false;
    if (rest < tokenEnd && cursor->notes && cursor->notes->trailingCharacters)
        cursor->notes->trailingCharacters(cursor->notes->context, static_cast<size_t>(start - cursor->text),
                                          static_cast<size_t>(rest - cursor->text),
                                          static_cast<size_t>(tokenEnd - cursor->text), *value);
    return true;
}

// Four characters, whatever they are: A to F count 10 to 15, anything else
// its code minus '0'. The escape never reads past the text.
bool ReadEscape(Cursor* cursor, WCHAR* value) {
    if (cursor->end - cursor->p < 4) return false;
    INT number = 0;
    for (int i = 0; i < 4; ++i) {
        WCHAR c = *cursor->p++;
        INT digit = (c >= u'A' && c <= u'F') ? c - u'A' + 10 : (c >= u'a' && c <= u'f') ? c - u'a' + 10 : c - u'0';
        number = number * 16 + digit;
    }
    *value = static_cast<WCHAR>(number & 0xFFFF);
    return true;
}

// Label text of an accent or variant key: the rest of the line, character by
// character. Accent keys keep a run of blanks as one zero character (it
// separates the normal from the shifted label); the variant key drops blanks.
bool ReadLabelText(Cursor* cursor, WORD* chars, bool blanksSeparate) {
    int count = 0;
    while (!cursor->AtLineEnd()) {
        if (count == kLabelLength) {
            cursor->SkipToLineEnd();
            break;
        }
        WCHAR c = *cursor->p;
        if (IsBlank(c)) {
            cursor->SkipBlanks();
            if (blanksSeparate) chars[count++] = 0;
            continue;
        }
        if (c == u'\\') {
            ++cursor->p;
            if (!ReadEscape(cursor, &c)) return false;
        } else {
            ++cursor->p;
        }
        chars[count++] = c;
    }
    return true;
}

// Further characters of a character key: up to 22 code tokens.
bool ReadAlternatives(Cursor* cursor, WORD* chars) {
    for (int i = 2; i < kKeyChars && !cursor->AtLineEnd(); ++i) {
        DWORD value = 0;
        if (!ReadCodeToken(cursor, &value) || value > 0xFFFF) return false;
        chars[i] = static_cast<WORD>(value);
        cursor->SkipBlanks();
    }
    cursor->SkipToLineEnd();
    return true;
}

bool IsCharacterCode(DWORD code) { return code <= 0xFFFF; }
bool IsAccentCode(DWORD code) {
    return code >= static_cast<DWORD>(kCodeAccent) && code <= static_cast<DWORD>(kCodeLastAccent);
}

bool ReadKeyRest(Cursor* cursor, KeyDefinition* key, DWORD code, DWORD shiftedCode) {
    if (IsCharacterCode(code) && IsCharacterCode(shiftedCode)) {
        key->chars[0] = static_cast<WORD>(code);
        key->chars[1] = static_cast<WORD>(shiftedCode);
        return ReadAlternatives(cursor, key->chars);
    }
    if (IsAccentCode(code) || IsAccentCode(shiftedCode)) return ReadLabelText(cursor, key->chars, true);
    if (code == static_cast<DWORD>(kCodeVariant)) return ReadLabelText(cursor, key->chars, false);
    return cursor->AtLineEnd();
}

// One entry at the cursor; *done is set when the text ends after the key
// number.
bool ReadEntry(Cursor* cursor, KeyMap* keyMap, bool* done) {
    int number = 0;
    if (!ScanKeyNumber(cursor, &number) || number < 1 || number > kHighestKey) return false;
    cursor->SkipToken();
    cursor->SkipBlanks();
    if (cursor->AtEnd()) {
        *done = true;
        return true;
    }
    DWORD code = 0;
    if (!ReadCodeToken(cursor, &code)) return false;
    cursor->SkipBlanks();
    DWORD shiftedCode = code;
    if (code == static_cast<DWORD>(kCodeVariant)) {
        shiftedCode = static_cast<DWORD>(kCodeLanguage);
    } else if (!cursor->AtLineEnd()) {
        if (!ReadCodeToken(cursor, &shiftedCode)) return false;
        cursor->SkipBlanks();
    }
    KeyDefinition* key = &keyMap->keys[number];
    key->code = static_cast<INT>(code);
    key->shiftedCode = static_cast<INT>(shiftedCode);
    // A key given twice keeps only what its last line says.
    memset(key->chars, 0, sizeof key->chars);
    return ReadKeyRest(cursor, key, code, shiftedCode);
}

}  // namespace

int ParseKeyMapText(KeyMap* keyMap, const WCHAR* text, size_t length) {
    return ParseKeyMapTextNoting(keyMap, text, length, nullptr);
}

int ParseKeyMapTextNoting(KeyMap* keyMap, const WCHAR* text, size_t length, KeyMapParseNotes* notes) {
    if (!keyMap || (!text && length)) return 0;
    Cursor cursor{text, text + length, text, notes};
    // The text ends at a zero character, as the device's string does.
    for (const WCHAR* p = text; p < cursor.end; ++p) {
        if (!*p) {
            cursor.end = p;
            break;
        }
    }
    cursor.SkipBlanksAndLineEnds();
    while (!cursor.AtEnd()) {
        bool done = false;
        if (notes) notes->failedEntry = static_cast<size_t>(cursor.p - text);
        if (!ReadEntry(&cursor, keyMap, &done)) return 0;
        if (done) break;
        cursor.SkipBlanksAndLineEnds();
    }
    return 1;
}

WCHAR* DecodeKeyMapBytes(const BYTE* bytes, size_t size, size_t* length) {
    if (!bytes || !length) return nullptr;
    if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        size_t units = (size - 2) / 2;
        WCHAR* text = static_cast<WCHAR*>(malloc((units + 1) * sizeof(WCHAR)));
        if (!text) return nullptr;
        for (size_t i = 0; i < units; ++i)
            text[i] = static_cast<WCHAR>(bytes[2 + 2 * i] | (bytes[3 + 2 * i] << 8));
        text[units] = 0;
        *length = units;
        return text;
    }
    if (size == 0 || size > 0x7FFFFFFF) return nullptr;
    const char* narrow = reinterpret_cast<const char*>(bytes);
    int needed = MultiByteToWideChar(CP_ACP, 0, narrow, static_cast<int>(size), nullptr, 0);
    if (needed <= 0) return nullptr;
    WCHAR* text = static_cast<WCHAR*>(malloc((static_cast<size_t>(needed) + 1) * sizeof(WCHAR)));
    if (!text) return nullptr;
    int converted = MultiByteToWideChar(CP_ACP, 0, narrow, static_cast<int>(size), text, needed);
    if (converted <= 0) {
        free(text);
        return nullptr;
    }
    text[converted] = 0;
    *length = static_cast<size_t>(converted);
    return text;
}

int ParseKeyMapBytes(KeyMap* keyMap, const BYTE* bytes, size_t size) {
    size_t length = 0;
    WCHAR* text = DecodeKeyMapBytes(bytes, size, &length);
    if (!text) return 0;
    int result = ParseKeyMapText(keyMap, text, length);
    free(text);
    return result;
}
