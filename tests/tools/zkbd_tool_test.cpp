/*
 * Runs the command-line tool through RunTool on a fixed ini fixture or on bad arguments, and
 * compares exit status, stdout and stderr. Answers belong on stdout with status 0, while failures
 * leave stdout empty, give status 1 and explain themselves on stderr. The tables pair arguments
 * with expected results, so a new case is one more row.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_tool.h"
#include "tests/support/temp_device.h"

namespace {

using testing_support::RunTool;
using testing_support::ToolRun;

// ZKBD_SOURCE_DIR has to expand to a string literal, since it is joined to the path at compile
// time.
const std::string kFixture = ZKBD_SOURCE_DIR "/tests/fixtures/foundation/tool.ini";

}  // namespace

// Keys above the first header are listed under "-". A bare key and an empty one both show (null),
// and a tab inside a value is written as backslash and t, so it can't pass for a column separator.
TEST(ZkbdToolIni, ListsEveryEntryInFileOrderAsUtf8) {
    ToolRun run = RunTool({"ini", kFixture});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "-\tCount\t2\n"
              "-\tLanguages\tUS,DE\n"
              "[General]\tName\tStylus\n"
              "[General]\tColor\t0xFF00FF\n"
              "[General]\tBare\t(null)\n"
              "[General]\tEmpty\t(null)\n"
              "[General]\tNote\tone\\ttab\n"
              "[Font]\tFace\tTahoma\n"
              "[general]\tName\tSecond\n"
              "[general]\tFran\u00e7ais\t\u00c9t\u00e9\n");
    EXPECT_EQ(run.err, "");
}

TEST(ZkbdToolIni, AnswersQueriesAsTheKeyboardReadsThem) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
    };
    // Queries ignore case and accept the section with or without brackets. With --int, 0xFF00FF
    // gives 255 * 65536 + 255 = 16711935. The default replaces only a missing value: Bare gives
    // -7, but Tahoma, present and not a number, gives 0 and not 3.
    const std::vector<Case> cases = {
        {{"General", "Name"}, 0, "Stylus\n"},
        {{"[GENERAL]", "name"}, 0, "Stylus\n"},
        {{"-", "Count"}, 0, "2\n"},
        {{"General", "Note"}, 0, "one\ttab\n"},
        // A missing section has no keys, not those before the first header.
        {{"Missing", "Languages"}, 1, ""},
        // Only the first of two equal headers is found by name.
        {{"general", "Fran\u00e7ais"}, 1, ""},
        {{"General", "Bare"}, 1, ""},
        {{"General", "Color", "--int", "5"}, 0, "16711935\n"},
        {{"General", "Bare", "--int", "-7"}, 0, "-7\n"},
        {{"--int", "3", "Font", "Face"}, 0, "0\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"ini", kFixture};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ToolRun run = RunTool(args);
        EXPECT_EQ(run.status, c.status) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(run.out, c.out) << c.args[0] << " " << c.args[1];
        // A failed query has to name the file as well as the reason.
        if (c.status != 0) {
            EXPECT_NE(run.err.find(kFixture), std::string::npos) << run.err;
            EXPECT_NE(run.err.find("no value"), std::string::npos) << run.err;
        }
    }
}

TEST(ZkbdToolIni, ReportsBadUseAndUnreadableFilesOnStderr) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"ini", "/nonexistent/zkbd/none.ini"}, "/nonexistent/zkbd/none.ini: cannot open"},
        {{"ini", ZKBD_SOURCE_DIR "/tests/fixtures/foundation"}, "is a folder"},
        {{"ini"}, "usage:"},
        {{"ini", kFixture, "General"}, "expected FILE [SECTION KEY]"},
        {{"ini", kFixture, "General", "Name", "--int", "x"}, "not a number"},
        {{"ini", kFixture, "--int", "1"}, "--int needs SECTION and KEY"},
        {{"frobnicate"}, "unknown verb"},
        {{}, "usage:"},
    };
    for (const Case& c : cases) {
        ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.status, 1) << c.message;
        EXPECT_EQ(run.out, "") << c.message;
        // Matched as a substring, so the wording around the message may change freely.
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

TEST(ZkbdTool, HelpListsTheVerbs) {
    ToolRun run = RunTool({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("ini "), std::string::npos) << run.out;
    ToolRun verbHelp = RunTool({"ini", "--help"});
    EXPECT_EQ(verbHelp.status, 0);
    EXPECT_NE(verbHelp.out.find("usage: zkbd-tool ini FILE"), std::string::npos);
}
