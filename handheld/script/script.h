// Handheld scripts: one command a line, '#' starts a comment line.
//   tap X Y | down X Y | move X Y | up X Y   the pen, in screen pixels
//   wait MS                                  let the device run MS milliseconds
//   shot FILE.png                            a screenshot
//   rotate | show | hide | options | quit
//   answer BUTTON                            for the next message box
//   type TEXT | key NAME                     typed with the keyboard's keys
//   type-check TEXT                          the notes must hold TEXT (\n \t \\)
//   set NAME VALUE                           a keyboard setting, written before boot
//   stats                                    prints taps so far, memory, GDI objects, windows
//   start PROGRAM [ARGUMENTS]                starts a program of the device ("..." around a path with blanks)
//   file PATH                                makes an empty file on the device
//   default-im {CLSID}                       the user's default input method, written before boot
#pragma once

#include <string>
#include <vector>

#include <windows.h>

namespace handheld {

enum class ScriptVerb { Tap, Down, Move, Up, Wait, Shot, Rotate, Show, Hide, Options, Answer, TypeCheck, Set, Stats, Start, File, DefaultIm, Quit, Type, Key };

struct ScriptCommand {
    ScriptVerb verb = ScriptVerb::Quit;
    int line = 0;           // 1-based line in the file
    int x = 0, y = 0;       // the pen's point
    long milliseconds = 0;  // wait
    int button = 0;         // answer: IDOK, IDYES, ...
    std::string file;       // shot; start: the program's device path; file: the device path
    std::u16string text;    // type, type-check, escapes resolved; set: a text value; start: the arguments
    std::string name;       // set: the registry value's name; key: the key's name
    bool number = false;    // set: VALUE is a whole number (REG_DWORD) rather than a text (REG_SZ)
    unsigned long dword = 0;
    CLSID clsid{};          // default-im
};

struct Script {
    std::string name;  // the file, for messages
    std::vector<ScriptCommand> commands;
};

struct ScriptError {
    int line = 0;
    std::string reason;
};

// Reads a whole script; false with the first bad line and why.
bool ParseScript(const std::string& text, Script* script, ScriptError* error);

// What the help text says about the commands.
std::string ScriptHelp();

}  // namespace handheld
