#include "platform/shell/entry.h"

#include <vector>

#include "platform/kernel/module.h"
#include "platform/base/utf.h"
#include "platform/setup/system_libraries.h"
#include "platform/shell/process.h"
#include "platform/display/display.h"

namespace platform {

namespace {

std::u16string Quoted(std::u16string_view argument) {
    if (!argument.empty() && argument.find_first_of(u" \t\"") == std::u16string_view::npos)
        return std::u16string(argument);
    std::u16string out = u"\"";
    for (char16_t c : argument) {
        if (c == u'"') out += u'\\';
        out += c;
    }
    out += u'"';
    return out;
}

}  // namespace

std::u16string CommandLineFromArguments(int argc, char** argv) {
    if (argc < 2 || !argv) return {};
    if (argc == 2) return FromUtf8(argv[1] ? argv[1] : "");
    std::u16string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += u' ';
        line += Quoted(FromUtf8(argv[i] ? argv[i] : ""));
    }
    return line;
}

int RunProgramEntry(int argc, char** argv, WinMainFunction winMain) {
    // A program started on a new device finds its system libraries there.
    SetUpDevice();
    // On a device whose handheld runs, the program's windows show on its screen.
    ConnectToHandheld();
    std::u16string line = CommandLineFromArguments(argc, argv);
    // The program may write into its command line, as on the device.
    std::vector<WCHAR> buffer(line.begin(), line.end());
    buffer.push_back(0);
    return winMain(GetModuleHandleW(nullptr), nullptr, buffer.data(), SW_SHOW);
}

}  // namespace platform
