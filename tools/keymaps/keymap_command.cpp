// zkbd-tool keymap: loads a .map file as the keyboard loads a language (all
// keys cleared, the default codes first) and prints the keys it defines.
#include <stdlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "keyboard/files/key_map_loader.h"
#include "platform/base/utf.h"
#include "tools/command.h"
#include "tools/device/host_file.h"
#include "tools/keymaps/from_xkb.h"

namespace zkbd_tool {

namespace {

// Declared ahead because two definitions need each other: kKeymap holds the address of RunKeymap,
// and RunKeymap hands kKeymap to UsageError.
int RunKeymap(const std::vector<std::string>& args);

// The verb's help, with the one of "from-xkb" after it.
const std::string kUsage = std::string(
    "usage: zkbd-tool keymap FILE [--json]\n"
    "       zkbd-tool keymap from-xkb LAYOUT[(VARIANT)] --out FILE.map (see below)\n\n"
    "Loads FILE as the keyboard loads a language's map: every key cleared, the\n"
    "default codes set, then the file read (UTF-16 after the byte order mark\n"
    "FF FE, else 8-bit text in code page 1252). Prints every key whose codes or\n"
    "characters are not all zero, in key order. With --json, one object:\n"
    "{\"ok\": BOOL, \"keys\": [{\"key\": N, \"code\": N, \"shiftedCode\": N,\n"
    "\"chars\": [24 numbers]}, ...]}. The exit status is 1 when the map is\n"
    "invalid; the keys read before the faulty line are printed all the same.\n"
    "A code written with characters after its hexadecimal number (\"61;\") is\n"
    "read as that number, as the keyboard reads it; stderr warns about it,\n"
    "naming the line, and the map still loads.\n\n"
    "keymap from-xkb:\n") + kFromXkbUsage;

// Must stay below kUsage: it keeps the pointer from c_str(), and objects of one source file are
// constructed in the order written. kUsage is const, so that pointer stays good while the program
// runs.
const Command kKeymap = {
    "keymap",
    "load a key map file and print its keys; make one from an XKB layout",
    kUsage.c_str(),
    RunKeymap,
};
const Registration kRegistration(kKeymap);

// One nonzero code or character is enough, so a key that has just a default code counts as defined
// even when the file does not mention it.
bool IsDefined(const KeyDefinition& key) {
    if (key.code || key.shiftedCode) return true;
    for (WORD c : key.chars)
        if (c) return true;
    return false;
}

// ok tells how loading went, not printing: after a faulty line the object holds "ok": false
// together with the keys read so far. separator stays empty until a key has been printed, so
// skipped keys leave no stray comma.
void PrintJson(const KeyMap& keyMap, bool ok) {
    std::printf("{\"ok\": %s, \"keys\": [", ok ? "true" : "false");
    const char* separator = "";
    for (int k = 0; k < kKeyCount; ++k) {
        const KeyDefinition& key = keyMap.keys[k];
        if (!IsDefined(key)) continue;
        std::printf("%s{\"key\": %d, \"code\": %d, \"shiftedCode\": %d, \"chars\": [", separator, k, key.code,
                    key.shiftedCode);
        for (int i = 0; i < kKeyChars; ++i) std::printf("%s%u", i ? ", " : "", static_cast<unsigned>(key.chars[i]));
        std::printf("]}");
        separator = ", ";
    }
    std::printf("]}\n");
}

// A code as a reader of the map file thinks of it.
std::string CodeText(INT code) {
    char text[32];
    DWORD value = static_cast<DWORD>(code);
    // Codes from 0x21 to 0xFFFF print as the character, apart from 0x7F to 0x9F and the
    // surrogates, which are no characters on their own. The space, 0x20, is below the range and
    // prints as 0x00020.
    if (value >= 0x21 && value <= 0xFFFF && (value < 0x7F || value > 0x9F) && (value < 0xD800 || value > 0xDFFF)) {
        std::string quoted = "'" + platform::ToUtf8(std::u16string(1, static_cast<char16_t>(value))) + "'";
        // A quoted character is three characters long, so four blanks bring it to the seven of
        // "0x%05X" and the table's columns line up.
        return quoted + std::string(4, ' ');
    }
    std::snprintf(text, sizeof text, "0x%05X", value);
    return text;
}

// The characters, zeros inside shown as \0 and trailing zeros left out.
std::string CharsText(const KeyDefinition& key) {
    int used = kKeyChars;
    while (used > 0 && !key.chars[used - 1]) --used;
    std::string out;
    for (int i = 0; i < used; ++i) {
        WORD c = key.chars[i];
        if (!c) {
            out += "\\0";
        } else if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0xD800 && c <= 0xDFFF) || c == u'\\') {
            // The backslash itself is escaped too, as \005C, so it cannot be taken for the start
            // of another escape.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%04X", static_cast<unsigned>(c));
            out += escape;
        } else {
            out += platform::ToUtf8(std::u16string(1, static_cast<char16_t>(c)));
        }
    }
    return out;
}

void PrintTable(const KeyMap& keyMap) {
    std::printf("key  code     shifted  chars\n");
    for (int k = 0; k < kKeyCount; ++k) {
        const KeyDefinition& key = keyMap.keys[k];
        if (!IsDefined(key)) continue;
        std::printf("%3d  %s  %s  %s\n", k, CodeText(key.code).c_str(), CodeText(key.shiftedCode).c_str(),
                    CharsText(key).c_str());
    }
}

// The line (from 1) of an offset in the text; CR, LF and CR LF end a line.
int LineOf(const WCHAR* text, size_t length, size_t offset) {
    int line = 1;
    for (size_t i = 0; i < offset && i < length; ++i)
        if (text[i] == u'\n' || (text[i] == u'\r' && (i + 1 >= length || text[i + 1] != u'\n'))) ++line;
    return line;
}

// What WarnTrailing gets through its untyped context pointer. It owns nothing: the file name and
// the text must outlive the parse.
struct TrailingWarnings {
    const std::string* file;
    const WCHAR* text;
    size_t length;
};

std::string Utf8Of(const WCHAR* from, const WCHAR* to) {
    return platform::ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(from), static_cast<size_t>(to - from)));
}

// The map loads, but its author should see what the keyboard ignores.
void WarnTrailing(void* context, size_t token, size_t rest, size_t end, DWORD value) {
    // For "61;" token is the offset of the 6, rest that of the semicolon and end the one after it,
    // so the message quotes "61;" as read as 0x61 and ";" as ignored.
    const TrailingWarnings* w = static_cast<const TrailingWarnings*>(context);
    std::fprintf(stderr, "zkbd-tool: keymap: %s: line %d: warning: \"%s\" is read as 0x%X, \"%s\" is ignored\n",
                 w->file->c_str(), LineOf(w->text, w->length, token), Utf8Of(w->text + token, w->text + end).c_str(),
                 static_cast<unsigned>(value), Utf8Of(w->text + rest, w->text + end).c_str());
}

// Loads the bytes, warning on stderr about characters after a code; on
// failure *reason says why, naming the line.
bool LoadBytes(KeyMap* keyMap, const BYTE* bytes, size_t size, const std::string& file, std::string* reason) {
    SetDefaultKeyCodes(keyMap, TRUE);
    size_t length = 0;
    WCHAR* text = DecodeKeyMapBytes(bytes, size, &length);
    if (!text) {
        *reason = size ? "cannot convert the 8-bit text" : "empty file (an 8-bit map needs at least one line)";
        return false;
    }
    TrailingWarnings warnings{&file, text, length};
    KeyMapParseNotes notes{0, WarnTrailing, &warnings};
    bool ok = ParseKeyMapTextNoting(keyMap, text, length, &notes);
    // failedEntry is an offset into text, so its line has to be worked out before the free below.
    if (!ok) *reason = "invalid entry on line " + std::to_string(LineOf(text, length, notes.failedEntry));
    free(text);
    return ok;
}

int RunKeymap(const std::vector<std::string>& args) {
    // Recognized as the first argument only, and the rest goes on unparsed. A file of that name
    // can still be given as ./from-xkb.
    if (!args.empty() && args[0] == "from-xkb") return RunKeymapFromXkb({args.begin() + 1, args.end()});
    std::string file;
    bool json = false;
    for (const std::string& arg : args) {
        if (arg == "--json") {
            json = true;
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            return UsageError(kKeymap, "unknown option " + arg);
        } else if (file.empty()) {
            file = arg;
        } else {
            return UsageError(kKeymap, "more than one FILE");
        }
    }
    if (file.empty()) return UsageError(kKeymap, "FILE missing");
    static KeyMap keyMap;
    // Set before reading, so a file that cannot be read still gets the default keys printed, with
    // ok false in JSON.
    SetDefaultKeyCodes(&keyMap, TRUE);
    std::vector<char> bytes;
    std::string reason;
    bool ok = ReadHostFile(file, &bytes, &reason);
    if (ok)
        ok = LoadBytes(&keyMap, reinterpret_cast<const BYTE*>(bytes.data()), bytes.size() - 2, file, &reason);
    if (json)
        PrintJson(keyMap, ok);
    else
        PrintTable(keyMap);
    // Brings the keys out before Fail reports the reason.
    std::fflush(stdout);
    return ok ? 0 : Fail("keymap", file, reason);
}

}  // namespace

}  // namespace zkbd_tool
