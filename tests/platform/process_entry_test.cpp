/*
 * Checks how an argument vector turns into the one command line that a WinMain-style program
 * receives. LineOf tests the joining alone over a table, while RunProgramEntry is run with
 * RecordingMain, which leaves its four parameters in the shared variable seen. Each run overwrites
 * seen, so a test must compare it before starting the next one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/kernel/module.h"
#include "platform/base/utf.h"
#include "platform/shell/entry.h"
#include "platform/shell/process.h"

namespace {

struct Seen {
    HINSTANCE instance;
    HINSTANCE previous;
    std::u16string commandLine;
    int show;
} seen;

int WINAPI RecordingMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show) {
    // The copy into seen comes first because with no arguments the write below lands on the
    // terminator itself.
    seen = {instance, previous, commandLine, show};
    commandLine[0] = u'#';  // the program owns its copy
    return 17;
}

std::u16string LineOf(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return platform::CommandLineFromArguments(static_cast<int>(args.size()), argv.data());
}

}  // namespace

TEST(ProcessEntry, ArgumentsBecomeOneCommandLine) {
    // A lone argument passes unchanged, blanks and quotes included. With several, one that is
    // empty or holds a blank is quoted, and a quote inside it gets a backslash.
    struct Case {
        std::vector<std::string> argv;
        std::u16string line;
    } cases[] = {
        {{"ZKbdOpt"}, u""},
        {{"ZKbdOpt", "-p:1a -h:2b"}, u"-p:1a -h:2b"},  // as CreateProcessW passes it
        {{"ZKbdOpt", "\"quoted\"  twice"}, u"\"quoted\"  twice"},
        {{"ZKbdOpt", "-p:1a", "-h:2b"}, u"-p:1a -h:2b"},  // started by hand
        {{"ZKbdOpt", "file:\\My Documents\\a.htm", "#x"}, u"\"file:\\My Documents\\a.htm\" #x"},
        {{"ZKbdOpt", "", "x"}, u"\"\" x"},
        {{"ZKbdOpt", "say \"hi\"", "y"}, u"\"say \\\"hi\\\"\" y"},
        {{"ZKbdOpt", "\xC3\xBC" "ber", "z"}, u"\u00FCber z"},
    };
    for (const auto& c : cases) EXPECT_EQ(LineOf(c.argv), c.line) << platform::ToUtf8(c.line);
}

TEST(ProcessEntry, WinMainGetsInstanceCommandLineAndShowCommand) {
    std::string program = "ZKbdOpt", argument = "-intro";
    char* argv[] = {program.data(), argument.data(), nullptr};
    EXPECT_EQ(platform::RunProgramEntry(2, argv, RecordingMain), 17);
    EXPECT_NE(seen.instance, nullptr);
    EXPECT_EQ(seen.instance, GetModuleHandleW(nullptr));
    EXPECT_EQ(seen.previous, nullptr);
    EXPECT_EQ(seen.commandLine, u"-intro");
    EXPECT_EQ(seen.show, SW_SHOW);
    EXPECT_EQ(argument, "-intro");

    char* none[] = {program.data(), nullptr};
    EXPECT_EQ(platform::RunProgramEntry(1, none, RecordingMain), 17);
    EXPECT_EQ(seen.commandLine, u"");
}
