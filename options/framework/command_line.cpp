/*
 * Reads switches and their numbers from a command line. ValueOf finds the text behind a switch,
 * and the hexadecimal and decimal readers take digits from there up to the first other character.
 * Both set the value to 0 before looking, so a caller may use it even when they return false.
 */
#include "options/framework/command_line.h"

namespace {

// The first occurrence of the switch text counts, wherever it stands in the line.
const WCHAR* ValueOf(const WCHAR* commandLine, const WCHAR* switchText) {
    if (!commandLine || !switchText) return nullptr;
    const WCHAR* found = wcsstr(commandLine, switchText);
    if (!found) return nullptr;
    const WCHAR* value = found + wcslen(switchText);
    // As "%x" and "%d" read: blanks before the number are skipped.
    while (*value == u' ' || *value == u'\t') ++value;
    return value;
}

int HexDigit(WCHAR c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

}  // namespace

bool ParseHexSwitch(const WCHAR* commandLine, const WCHAR* switchText, DWORD* value) {
    *value = 0;
    const WCHAR* p = ValueOf(commandLine, switchText);
    if (!p) return false;
    // The prefix is skipped only when a digit follows; otherwise the leading 0 is itself the
    // number.
    if (p[0] == u'0' && (p[1] == u'x' || p[1] == u'X') && HexDigit(p[2]) >= 0) p += 2;
    if (HexDigit(*p) < 0) return false;
    DWORD number = 0;
    // Each digit shifts in four bits: "1F" gives 1, then 16 + 15 = 31. Beyond eight digits, the
    // last eight remain.
    for (; HexDigit(*p) >= 0; ++p) number = (number << 4) | static_cast<DWORD>(HexDigit(*p));
    *value = number;
    return true;
}

bool ParseDecimalSwitch(const WCHAR* commandLine, const WCHAR* switchText, int* value) {
    *value = 0;
    const WCHAR* p = ValueOf(commandLine, switchText);
    if (!p) return false;
    bool negative = false;
    // Steps over either sign but remembers only a minus.
    if (*p == u'-' || *p == u'+') negative = *p++ == u'-';
    if (*p < u'0' || *p > u'9') return false;
    long long number = 0;
    for (; *p >= u'0' && *p <= u'9'; ++p) {
        number = number * 10 + (*p - u'0');
        // Checked after each digit, so the 64-bit number cannot overflow however long the text is.
        // The limit applies before the sign, so -2147483648 is refused too.
        if (number > 0x7FFFFFFF) return false;  // no message has such a number
    }
    *value = static_cast<int>(negative ? -number : number);
    return true;
}

bool HasSwitch(const WCHAR* commandLine, const WCHAR* switchText) {
    return commandLine && switchText && wcsstr(commandLine, switchText) != nullptr;
}

HWND WindowSwitch(const WCHAR* commandLine, const WCHAR* switchText) {
    DWORD value = 0;
    // The result is not needed: a missing or unreadable number leaves 0, which becomes a null
    // window.
    ParseHexSwitch(commandLine, switchText, &value);
    return reinterpret_cast<HWND>(static_cast<UINT_PTR>(value));
}
