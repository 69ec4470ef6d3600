// zkbd-tool ini: lists an INI file as the keyboard reads it, or answers one
// query the way the keyboard would.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/ini_file.h"
#include "tools/ini/ansi_text.h"
#include "tools/command.h"
#include "tools/device/host_file.h"

namespace zkbd_tool {

namespace {

// Declared early because kIni points to RunIni, and RunIni names kIni in its errors.
int RunIni(const std::vector<std::string>& args);

const Command kIni = {
    "ini",
    "list an INI file, or read one value as the keyboard does",
    "usage: zkbd-tool ini FILE\n"
    "       zkbd-tool ini FILE SECTION KEY [--int DEFAULT]\n\n"
    "With FILE alone, prints every entry in file order as SECTION<TAB>KEY<TAB>VALUE,\n"
    "with - for the entries before the first section and (null) for an entry\n"
    "without value; control characters in names and values are shown as \\n, \\t\n"
    "or \\xHH. With SECTION and KEY, prints the value the keyboard reads (exit\n"
    "status 1 when there is none); SECTION is - for the entries before the first\n"
    "section, and brackets are added when it has none. --int prints the value\n"
    "as a number, or DEFAULT when there is none.\n",
    RunIni,
};
// Must stay below kIni: objects of one source file are initialized in the order they are defined.
const Registration kRegistration(kIni);

// One entry per output line: control characters are spelled out.
std::string Printable(const char* text) {
    // Converted first, so the loop sees UTF-8 bytes. Those from 0x80 up pass through unchanged,
    // which needs the unsigned type below: as negative chars they would count as control
    // characters. A byte of 7 becomes \x07.
    std::string utf8 = AnsiToUtf8(text);
    std::string out;
    for (unsigned char c : utf8) {
        if (c >= 32 && c != 127) {
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

int ListEntries(const IniFile& ini) {
    for (INT i = 0; i < ini.entries.count; ++i) {
        const IniEntry* entry = ini.entries.At<IniEntry>(i);
        // The temporary strings live until printf returns, so their c_str pointers stay valid for
        // the call.
        std::printf("%s\t%s\t%s\n", entry->section ? Printable(entry->section).c_str() : "-",
                    Printable(entry->key).c_str(), entry->value ? Printable(entry->value).c_str() : "(null)");
    }
    return 0;
}

// Accepts what strtol reads in base 0, so "0x1F" is 31 and "010" is 8. The number is left
// untouched on failure.
bool ParseNumber(const std::string& text, int* number) {
    if (text.empty()) return false;
    // strtol sets errno on overflow but does not reset it, so an old ERANGE would reject a good
    // number.
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 0);
    // Trailing characters, as in "12x", are refused. The explicit limits matter where long is
    // wider than int.
    if (*end || errno == ERANGE || value < -2147483648L || value > 2147483647L) return false;
    *number = static_cast<int>(value);
    return true;
}

int Query(const IniFile& ini, const std::string& file, const std::string& sectionArg, const std::string& keyArg,
          const int* intDefault) {
    std::string section;
    std::string key;
    bool nullSection = sectionArg == "-";
    // "Main" becomes "[Main]"; a name that already starts with a bracket, or is empty, stays as
    // given.
    if (!nullSection && !sectionArg.empty() && sectionArg[0] != '[') section = "[" + sectionArg + "]";
    else if (!nullSection) section = sectionArg;
    // A name the device's code page cannot hold names no entry of the file.
    bool representable = Utf8ToAnsi(section, &section) && Utf8ToAnsi(keyArg, &key);
    // Taken after the conversion above, which rewrites section in place and could leave an earlier
    // pointer dangling.
    const char* sectionName = nullSection ? nullptr : section.c_str();
    if (intDefault) {
        // With a default there is always an answer, so the exit status is 0 even when the entry is
        // missing.
        std::printf("%d\n", representable ? ini.GetInt(sectionName, key.c_str(), *intDefault) : *intDefault);
        return 0;
    }
    const char* value = representable ? ini.GetString(sectionName, key.c_str()) : nullptr;
    if (!value)
        return Fail(kIni.name, file, "no value for key '" + keyArg + "' in " + (nullSection ? "-" : sectionName));
    std::printf("%s\n", AnsiToUtf8(value).c_str());
    return 0;
}

int RunIni(const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    bool wantInt = false;
    int intDefault = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--int") {
            if (i + 1 >= args.size()) return UsageError(kIni, "--int needs a DEFAULT number");
            if (!ParseNumber(args[i + 1], &intDefault))
                return UsageError(kIni, "--int DEFAULT is not a number: '" + args[i + 1] + "'");
            wantInt = true;
            // Steps over the number, so a negative default such as -5 is not taken for a
            // positional argument.
            ++i;
        } else if (args[i].size() > 1 && args[i][0] == '-' && args[i][1] == '-') {
            return UsageError(kIni, "unknown option '" + args[i] + "'");
        } else {
            // A lone "-" lands here as well, since only two dashes mark an option; Query reads it
            // as the null section.
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 1 && positional.size() != 3) return UsageError(kIni, "expected FILE [SECTION KEY]");
    if (wantInt && positional.size() != 3) return UsageError(kIni, "--int needs SECTION and KEY");

    const std::string& file = positional[0];
    std::vector<char> text;
    std::string reason;
    if (!ReadHostFile(file, &text, &reason)) return Fail(kIni.name, file, reason);
    IniFile ini;
    // Parse receives no length, so it depends on the zero bytes ReadHostFile puts after the
    // contents.
    ini.Parse(text.data());
    if (positional.size() == 1) return ListEntries(ini);
    // A null pointer means --int was not given, which keeps it distinct from a default of 0.
    return Query(ini, file, positional[1], positional[2], wantInt ? &intDefault : nullptr);
}

}  // namespace

}  // namespace zkbd_tool
