/*
 * Turns the text of a script into a list of checked commands. ParseScript takes the lines one by
 * one, drops blank and comment lines and hands the rest to ParseLine, which looks the first word
 * up in a table and checks what follows it. ParseScript then checks what a single line cannot
 * show: that boot settings come before the other commands and that the pen goes down and up in
 * turn. The first bad line ends the parse with its number and a reason. Limits that depend on the
 * running device, such as the screen's size, are left to the run.
 */
#include "handheld/script/script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <sstream>

#include "handheld/device/setting_check.h"
#include "handheld/script/typist.h"
#include "platform/base/utf.h"

namespace handheld {
namespace {

// The wait's error message and the help text spell this limit out in digits, so all three change
// together.
constexpr long kLongestWait = 3600000;  // an hour of device time

// One row of the command table. A verb that takes a word rather than numbers has 0 points;
// ParseLine adds that word to the count itself.
struct VerbName {
    const char* name;
    ScriptVerb verb;
    int points;  // how many numbers follow
};

// The row's position matters: ParseLine uses it as the index into kUsage, so a new verb goes into
// both lists at the same place. The order need not be that of ScriptVerb.
constexpr VerbName kVerbs[] = {
    {"tap", ScriptVerb::Tap, 2},         {"down", ScriptVerb::Down, 2},       {"move", ScriptVerb::Move, 2},
    {"up", ScriptVerb::Up, 2},           {"wait", ScriptVerb::Wait, 1},       {"shot", ScriptVerb::Shot, 0},
    {"rotate", ScriptVerb::Rotate, 0},   {"show", ScriptVerb::Show, 0},       {"hide", ScriptVerb::Hide, 0},
    {"options", ScriptVerb::Options, 0}, {"answer", ScriptVerb::Answer, 0},   {"type-check", ScriptVerb::TypeCheck, 0},
    {"quit", ScriptVerb::Quit, 0},       {"set", ScriptVerb::Set, 0},         {"stats", ScriptVerb::Stats, 0},
    {"type", ScriptVerb::Type, 0},       {"key", ScriptVerb::Key, 0},         {"start", ScriptVerb::Start, 0},
    {"file", ScriptVerb::File, 0},       {"default-im", ScriptVerb::DefaultIm, 0},
};

// A button as a script may write it; ParseLine takes the name in any case, or the id in digits.
struct ButtonName {
    const char* name;
    int id;
};

// The message box buttons' ids.
constexpr ButtonName kButtons[] = {{"ok", 1}, {"cancel", 2}, {"abort", 3}, {"retry", 4},
                                   {"ignore", 5}, {"yes", 6}, {"no", 7}};

// Splits at white space, and a run of blanks counts as one. Verbs whose text must keep its blanks
// therefore go back to the line itself.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Takes a word only when all of it is a number within low and high: "12a", "+5", an empty word and
// a number too big for a long are refused. On refusal *value is left as it was.
bool Number(const std::string& word, long low, long high, long* value) {
    long v = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc() || end != word.data() + word.size() || v < low || v > high) return false;
    *value = v;
    return true;
}

// The parameter is an unsigned char because std::tolower is undefined for negative values, which
// the bytes of a UTF-8 letter can be in a plain char.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool Unescape(const std::string& text, std::string* out, std::string* reason) {
    out->clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out->push_back(text[i]);
            continue;
        }
        // Steps from the backslash to the letter after it; the loop's own ++i then passes that
        // letter.
        if (++i == text.size()) {
            *reason = "a lone \\ at the end of the text (write \\\\ for a backslash)";
            return false;
        }
        switch (text[i]) {
            case 'n': out->push_back('\n'); break;
            case 't': out->push_back('\t'); break;
            case '\\': out->push_back('\\'); break;
            default:
                *reason = std::string("unknown escape \\") + text[i] + " (only \\n, \\t and \\\\)";
                return false;
        }
    }
    return true;
}

// set NAME VALUE: a whole number is written as REG_DWORD, anything else
// (the rest of the line) as REG_SZ; quotes make a text of what looks like
// a number.
bool ParseSet(const std::string& line, const std::vector<std::string>& words, ScriptCommand* command,
              std::string* reason) {
    // At least three words also means that there is something after the name, so the search for
    // the value below cannot come up empty.
    if (words.size() < 3) {
        *reason = "expected \"set NAME VALUE\"";
        return false;
    }
    command->name = words[1];
    // A subkey may come before the value's name ("Fx\1"), each part a name.
    if (command->name.front() == '\\' || command->name.back() == '\\' ||
        command->name.find("\\\\") != std::string::npos) {
        *reason = "a setting's name is NAME or SUBKEY\\NAME, not \"" + command->name + "\"";
        return false;
    }
    SettingInfo info;
    if (!LookUpSetting(command->name, &info, reason)) return false;
    // From here on the command carries the name that the look-up gave, not the word from the line.
    command->name = info.name;
    // The search starts at 3, behind "set", so that a name such as "e" is not found inside the
    // verb. In "set Gestures 1" the name is at 4 and 8 long, so the search for the value starts at
    // 12 and at becomes 13.
    const std::size_t at = line.find_first_not_of(" \t", line.find(words[1], 3) + words[1].size());
    std::string value = line.substr(at);
    // Blanks at the end of the line are dropped before the quotes are looked at, so blanks meant
    // to stay must stand inside the quotes.
    value.erase(value.find_last_not_of(" \t") + 1);
    long n = 0;
    // The size check keeps a single quote character from counting as both the opening and the
    // closing one.
    const bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
    if (quoted) value = value.substr(1, value.size() - 2);
    if (!info.number) {
        // A text setting takes a number as its text ("set PriLanguage 10").
        command->text = platform::FromUtf8(value);
        return true;
    }
    // A quoted value is refused for a number setting even when it holds only digits. The range
    // covers signed and unsigned 32-bit numbers alike.
    if (quoted || !Number(value, -2147483648L, 4294967295L, &n)) {
        *reason = info.name + " takes a whole number that fits 32 bits, not \"" + value + "\"";
        return false;
    }
    command->number = true;
    // Negative numbers become their 32-bit pattern: -1 is stored as 0xFFFFFFFF, the same as
    // 4294967295.
    command->dword = static_cast<unsigned long>(n) & 0xFFFFFFFFul;
    command->text = platform::FromUtf8(value);
    return true;
}

// start PROGRAM [ARGUMENTS]: the program's device path, in quotes when it
// has blanks, then the rest of the line as its command line.
bool ParseStart(const std::string& line, ScriptCommand* command, std::string* reason) {
    // 5 is the length of "start", which ParseLine has already matched at the front of the line. If
    // the first character that is no blank is at 5 itself, no blank or tab separates the path from
    // the verb.
    std::size_t at = line.find_first_not_of(" \t", 5);
    if (at == std::string::npos || at == 5) {
        *reason = "expected \"start PROGRAM [ARGUMENTS]\"";
        return false;
    }
    std::size_t end;
    if (line[at] == '"') {
        // The path ends at the next quote, so it cannot contain one itself. An empty pair of
        // quotes is refused along with a missing closing quote.
        end = line.find('"', at + 1);
        if (end == std::string::npos || end == at + 1) {
            *reason = "a quoted program path needs its closing quote";
            return false;
        }
        command->file = line.substr(at + 1, end - at - 1);
        // Moves past the closing quote, so that it does not end up in the arguments.
        ++end;
    } else {
        end = line.find_first_of(" \t", at);
        command->file = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
    }
    // end is npos when an unquoted path closes the line, and then there are no arguments. In
    // "start \a.exe -x" at is 6, end is 12 and from is 13.
    const std::size_t from = end < line.size() ? line.find_first_not_of(" \t", end) : std::string::npos;
    std::string arguments = from == std::string::npos ? std::string() : line.substr(from);
    arguments.erase(arguments.find_last_not_of(" \t") + 1);
    command->text = platform::FromUtf8(arguments);
    return true;
}

// Parses one line that starts with its verb and has at least one word; ParseScript sees to both,
// and words[0] and the fixed offsets in ParseSet and ParseStart rely on it. On failure *command
// may be half filled.
bool ParseLine(const std::string& line, ScriptCommand* command, std::string* reason) {
    const auto words = Words(line);
    const auto* verb = std::find_if(std::begin(kVerbs), std::end(kVerbs),
                                    [&](const VerbName& v) { return words[0] == v.name; });
    if (verb == std::end(kVerbs)) {
        *reason = "unknown command \"" + words[0] + "\"";
        return false;
    }
    command->verb = verb->verb;
    if (verb->verb == ScriptVerb::TypeCheck || verb->verb == ScriptVerb::Type) {
        // The text is the rest of the line after one space, kept as it stands.
        const std::size_t at = words[0].size();
        // Just one character is skipped, so "type  x" types a blank and then x, and blanks at the
        // end of the line count too.
        std::string rest = at < line.size() ? line.substr(at + 1) : std::string();
        std::string text;
        if (!Unescape(rest, &text, reason)) return false;
        command->text = platform::FromUtf8(text);
        // An empty text is refused for type only. For type-check it is a real check: the notes
        // must be empty.
        if (verb->verb == ScriptVerb::Type && command->text.empty()) {
            *reason = "expected \"type TEXT\"";
            return false;
        }
        return true;
    }
    // These verbs read the rest of the line on their own terms, so they branch off before the
    // words are counted.
    if (verb->verb == ScriptVerb::Set) return ParseSet(line, words, command, reason);
    if (verb->verb == ScriptVerb::Start) return ParseStart(line, command, reason);
    if (verb->verb == ScriptVerb::File) {
        // Exactly two words, so a path with blanks is refused.
        if (words.size() != 2 || words[1].front() != '\\') {
            *reason = "expected \"file PATH\" with a device path from its root (\\Windows\\...)";
            return false;
        }
        command->file = words[1];
        return true;
    }
    if (verb->verb == ScriptVerb::DefaultIm) {
        // With a wrong number of words the text stays empty and the || below ends before
        // CLSIDFromString is asked.
        const std::u16string text = words.size() == 2 ? platform::FromUtf8(words[1]) : std::u16string();
        if (words.size() != 2 || CLSIDFromString(text.c_str(), &command->clsid) != NOERROR) {
            *reason = "expected \"default-im {CLSID}\", the input method's class in braces";
            return false;
        }
        return true;
    }
    // The comparison adds 1 for the three verbs that take a single word: tap wants 2 + 0, shot 0 +
    // 1 and rotate 0 + 0 words after the verb.
    const std::size_t wanted =
        verb->points + (verb->verb == ScriptVerb::Shot || verb->verb == ScriptVerb::Answer || verb->verb == ScriptVerb::Key);
    if (words.size() - 1 != wanted) {
        // Same order as kVerbs, since the row's index picks the text: shot is row 5 in both.
        static const char* const kUsage[] = {"tap X Y", "down X Y", "move X Y", "up X Y", "wait MS", "shot FILE.png",
                                             "rotate", "show", "hide", "options", "answer BUTTON", "type-check TEXT",
                                             "quit", "set NAME VALUE", "stats", "type TEXT", "key NAME",
                                             "start PROGRAM", "file PATH", "default-im {CLSID}"};
        *reason = std::string("expected \"") + kUsage[verb - kVerbs] + "\"";
        return false;
    }
    long a = 0, b = 0;
    switch (verb->verb) {
        case ScriptVerb::Tap:
        case ScriptVerb::Down:
        case ScriptVerb::Move:
        case ScriptVerb::Up:
            // A rough bound only. The real screen is not known here and rotate can swap its sides,
            // so the runner checks each point again against the screen of that moment.
            if (!Number(words[1], 0, 4095, &a) || !Number(words[2], 0, 4095, &b)) {
                *reason = "coordinates must be whole numbers from 0 to 4095, not \"" + words[1] + " " + words[2] + "\"";
                return false;
            }
            command->x = static_cast<int>(a);
            command->y = static_cast<int>(b);
            return true;
        case ScriptVerb::Wait:
            if (!Number(words[1], 0, kLongestWait, &a)) {
                *reason = "the wait must be whole milliseconds from 0 to 3600000, not \"" + words[1] + "\"";
                return false;
            }
            command->milliseconds = a;
            return true;
        case ScriptVerb::Shot:
            // Five characters leave at least one before ".png", and the length check also keeps
            // size() - 4 from wrapping around on a short word.
            if (words[1].size() < 5 || Lower(words[1].substr(words[1].size() - 4)) != ".png") {
                *reason = "a screenshot is a .png file, not \"" + words[1] + "\"";
                return false;
            }
            // A relative name stays inside the device's screenshots folder.
            if (const std::filesystem::path path(words[1]); path.is_relative()) {
                // Normalising first judges where the name ends up: "a/../b.png" becomes "b.png"
                // and passes, "a/../../b.png" becomes "../b.png" and is refused.
                const auto normal = path.lexically_normal();
                if (normal.empty() || *normal.begin() == "..") {
                    *reason = "\"" + words[1] + "\" leads out of the device's screenshots folder (give an absolute path for "
                              "a file elsewhere)";
                    return false;
                }
            }
            command->file = words[1];
            return true;
        case ScriptVerb::Key:
            // The key's name is not checked here; the runner hands it to TapKeyNamed.
            command->name = words[1];
            return true;
        case ScriptVerb::Answer: {
            // Both "OK" and "1" give the id 1.
            const std::string name = Lower(words[1]);
            for (const auto& button : kButtons)
                if (name == button.name || name == std::to_string(button.id)) {
                    command->button = button.id;
                    return true;
                }
            *reason = "unknown button \"" + words[1] + "\" (ok, cancel, yes, no, abort, retry, ignore)";
            return false;
        }
        // The verbs that stand alone; the word count above has already refused anything after
        // them.
        default:
            return true;
    }
}

}  // namespace

// Appends to script->commands without clearing them, so after a failure the commands before the
// bad line are still there and the caller must go by the result. error may be null.
bool ParseScript(const std::string& text, Script* script, ScriptError* error) {
    std::istringstream in(text);
    int number = 0;
    bool booted = false;  // a command other than set came already
    int penDownLine = 0;  // the line of the down the pen is still on, 0 while it is up
    for (std::string line; std::getline(in, line);) {
        ++number;
        // getline stops at the line feed, so a script with CRLF line ends still has the carriage
        // return, which type would otherwise type.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Blank as the word reader sees it: a stray carriage return or form
        // feed is no command.
        const auto first = line.find_first_not_of(" \t\r\v\f");
        if (first == std::string::npos || line[first] == '#') continue;
        ScriptCommand command;
        command.line = number;
        std::string reason;
        // Leading blanks are cut off here, which puts the verb at position 0 for the parsers
        // above.
        if (!ParseLine(line.substr(first), &command, &reason)) {
            if (error) *error = {number, reason};
            return false;
        }
        // Both are written to the registry ahead of the boot, so one that came later in the script
        // could not take effect in its place.
        const bool beforeBoot = command.verb == ScriptVerb::Set || command.verb == ScriptVerb::DefaultIm;
        if (beforeBoot && booted) {
            if (error) *error = {number, std::string(command.verb == ScriptVerb::Set ? "set" : "default-im") +
                                             " comes before every other command: the device reads it when it boots"};
            return false;
        }
        // The pen comes down, moves and goes up, as a hand holds it.
        const char* const verbWord = command.verb == ScriptVerb::Up     ? "up"
                                     : command.verb == ScriptVerb::Move ? "move"
                                     : command.verb == ScriptVerb::Down ? "down"
                                     : command.verb == ScriptVerb::Type ? "type"
                                     : command.verb == ScriptVerb::Key  ? "key"
                                                                        : "tap";
        const bool needsDown = command.verb == ScriptVerb::Up || command.verb == ScriptVerb::Move;
        const bool needsUp = command.verb == ScriptVerb::Down || command.verb == ScriptVerb::Tap ||
                             command.verb == ScriptVerb::Type || command.verb == ScriptVerb::Key;
        if (needsDown && !penDownLine) {
            if (error) *error = {number, std::string("\"") + verbWord + "\" needs the pen down: a \"down X Y\" first"};
            return false;
        }
        if (needsUp && penDownLine) {
            if (error)
                *error = {number, std::string("\"") + verbWord + "\" while the pen is down (since line " +
                                      std::to_string(penDownLine) + "); an \"up X Y\" first"};
            return false;
        }
        // Line numbers start at 1, so 0 is free to mean that the pen is up.
        if (command.verb == ScriptVerb::Down) penDownLine = number;
        if (command.verb == ScriptVerb::Up) penDownLine = 0;
        booted = booted || !beforeBoot;
        script->commands.push_back(std::move(command));
    }
    return true;
}

// The names of keys and settings come from KeyNames and SettingsHelp, so they follow those lists.
// The limits and escapes are written out by hand and must be kept in step with the parser.
std::string ScriptHelp() {
    return std::string("Script commands (a UTF-8 file of at most 1 MiB, one command a line; a line starting with #\n"
           "is a comment; coordinates are screen pixels; move and up need a down first):\n"
           "  tap X Y          pen down at X Y, held 50 ms, pen up\n"
           "  down X Y         pen down at X Y\n"
           "  move X Y         pen moves to X Y (while down)\n"
           "  up X Y           pen up at X Y\n"
           "  type TEXT        types TEXT (escapes \\n \\t \\\\) by tapping the keys the keyboard shows, with\n"
           "                   Shift, Caps, the accent and variant keys, the numbers pad and the second\n"
           "                   language as needed; a character it cannot type stops the run, named\n"
           "  key NAME         taps the key of that name on the page shown: " + std::string(KeyNames()) + "\n"
           "  wait MS          let the device run MS milliseconds of its clock (0 to 3600000)\n"
           "  shot FILE.png    screenshot of the whole screen; a relative FILE goes into the device\n"
           "                   folder's screenshots/ (and may not lead out of it with ..), an\n"
           "                   absolute one into a folder that must exist\n"
           "  rotate           turn the screen (swap width and height)\n"
           "  show, hide       show or hide the input panel\n"
           "  options          open the input method's options\n"
           "  answer BUTTON    answer the next message box: ok, cancel, yes, no, abort, retry, ignore\n"
           "  type-check TEXT  the notes text must be TEXT exactly (escapes \\n \\t \\\\); a check that\n"
           "                   fails is reported and the run goes on, but ends with status 1\n"
           "  quit             end the run here\n"
           "  stats            print the taps so far, the process's resident memory and heap, its live GDI\n"
           "                   objects and its windows (to find leaks over a long run)\n"
           "  start PROGRAM [ARGUMENTS]  start a program of the device as from its program list\n"
           "                   (start \"\\Program Files\\Zantro Keyboard Pro\\ZKbdOpt.exe\" -intro)\n"
           "  file PATH        make an empty file on the device (folders too), e.g. the leftover of an\n"
           "                   update: file \\Windows\\FilesToBeDeleted\\ZKbd1.tmp\n"
           "  default-im {CLSID}  before the other commands: the user's default input method\n"
           "                   (HKEY_CURRENT_USER\\ControlPanel\\Sip \"DefaultIm\"), which the device boots with\n"
           "  set NAME VALUE   before the other commands: writes the keyboard setting NAME (a value of\n"
           "                   HKEY_LOCAL_MACHINE\\Software\\Zantro\\Keyboard) before the device boots,\n"
           "                   as its kind says; the value stays in the device's registry (set Gestures 1,\n"
           "                   set SecLanguage GR, set Fx\\1 Kind regards). An unknown name is refused; a\n"
           "                   skin or language the device lacks is warned about. The names:\n") +
           SettingsHelp() +
           "Scripts run on the virtual clock: waits take no wall time and every run is the same.\n"
           "A bad line stops the run with the file, the line number and the reason.\n";
}

}  // namespace handheld
