// Reads arbitrary bytes as a handheld script: the reader either refuses it
// naming a line of the text, or every command it keeps is one the runner can
// carry out as it stands.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "handheld/script/script.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// ".png" in any case, as the reader takes it.
bool IsPngName(const std::string& file) {
    std::string end = file.substr(file.size() - 4);
    for (char& ch : end) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return end == ".png";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    handheld::Script script;
    handheld::ScriptError error;
    if (!handheld::ParseScript(text, &script, &error)) {
        Check(error.line >= 1 && error.line <= lines);
        Check(!error.reason.empty());
        return 0;
    }
    bool pastSettings = false;
    int last = 0;
    for (const auto& c : script.commands) {
        Check(c.line > last && c.line <= lines);
        last = c.line;
        switch (c.verb) {
            case handheld::ScriptVerb::Set:
                // Settings are written before the device boots.
                Check(!pastSettings && !c.name.empty());
                break;
            case handheld::ScriptVerb::Tap:
            case handheld::ScriptVerb::Down:
            case handheld::ScriptVerb::Move:
            case handheld::ScriptVerb::Up:
                Check(c.x >= 0 && c.y >= 0);
                pastSettings = true;
                break;
            case handheld::ScriptVerb::Wait:
                Check(c.milliseconds >= 0);
                pastSettings = true;
                break;
            case handheld::ScriptVerb::Shot:
                Check(c.file.size() > 4 && IsPngName(c.file));
                pastSettings = true;
                break;
            default:
                pastSettings = true;
                break;
        }
    }
    return 0;
}
