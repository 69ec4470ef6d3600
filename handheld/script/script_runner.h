// Runs a handheld script against the shell on the device clock, step by
// step: each command, then the device's messages, then a frame.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "handheld/screen/screen_view.h"
#include "handheld/script/script.h"
#include "handheld/shell/shell.h"

namespace handheld {

struct ScriptRun {
    bool completed = false;   // every line ran (or quit ended it); false: a bad line stopped it
    int failedChecks = 0;
    long taps = 0;
    std::vector<std::filesystem::path> screenshots;
};

// How long a tap holds the pen on the screen.
inline constexpr int kTapMilliseconds = 50;

// Runs the script; messages (a failed check, the line that stopped the
// run) go to out as "FILE:LINE: reason". Relative screenshot names are put
// into shotDir.
ScriptRun RunScript(const Script& script, Shell& shell, ScreenView& view, const std::filesystem::path& shotDir,
                    std::ostream& out);

// Writes the script's set lines into the keyboard's settings key; run
// before the shell boots, as the keyboard reads them when it starts. False
// after a value that cannot be written, naming its line on out.
bool WriteScriptSettings(const Script& script, std::ostream& out);

// A text as a script would write it, with \n \t \\ escaped.
std::string EscapedText(std::u16string_view text);

}  // namespace handheld
