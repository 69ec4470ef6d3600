// zkbd-tool keymap, run as a program on files of the host.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/support/run_tool.h"

namespace {

using testing_support::RunTool;
using testing_support::ToolRun;

// Runs zkbd-tool keymap on key map files and compares its exit status, standard output and
// standard error with literal text. The JSON test takes a map with a bad line and checks that the
// keys before it are still printed. The table test takes a shipped map and then two calls that
// fail, and the last test a map that loads with warnings.
const std::string kHalf = ZKBD_SOURCE_DIR "/tests/fixtures/keymaps/half.map";

// Pads a chars list to its 24 numbers: three literal values take Zeros(21), two take Zeros(22).
std::string Zeros(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += ", 0";
    return text;
}

TEST(KeyMapTool, JsonListsTheKeysReadBeforeAFaultyLine) {
    ToolRun run = RunTool({"keymap", kHalf, "--json"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "zkbd-tool: keymap: " + kHalf + ": invalid entry on line 4\n");
    // rfind with position 0 can match only at the start, so this is a prefix test.
    ASSERT_EQ(run.out.rfind("{\"ok\": false, \"keys\": [{\"key\": 1, \"code\": 65792, \"shiftedCode\": 65792, ", 0), 0u)
        << run.out;
    EXPECT_NE(run.out.find("{\"key\": 13, \"code\": 131073, \"shiftedCode\": 131074, \"chars\": [180, 0, 96" +
                           Zeros(21) + "]}, {\"key\": 14, \"code\": 65544, \"shiftedCode\": 65582, "),
              std::string::npos);
    EXPECT_NE(run.out.find("{\"key\": 16, \"code\": 113, \"shiftedCode\": 81, \"chars\": [113, 81" + Zeros(22) + "]}"),
              std::string::npos);
    // The closing brackets show that key 100 is the last one and that the JSON is still completed
    // after the bad line.
    EXPECT_NE(run.out.find("{\"key\": 100, \"code\": 65796, \"shiftedCode\": 65794, \"chars\": [32, 120" + Zeros(22) +
                           "]}]}\n"),
              std::string::npos);
    EXPECT_EQ(run.out.find("\"key\": 17,"), std::string::npos);
    // Keys in ascending order.
    std::regex key("\"key\": ([0-9]+)");
    // Starting at 0 demands a first key of at least 1, and the strict comparison rejects a key
    // listed twice.
    int last = 0;
    for (auto it = std::sregex_iterator(run.out.begin(), run.out.end(), key); it != std::sregex_iterator(); ++it) {
        int number = std::stoi((*it)[1]);
        EXPECT_GT(number, last);
        last = number;
    }
}

TEST(KeyMapTool, TableOfAShippedMap) {
    ToolRun run = RunTool({"keymap", ZKBD_SOURCE_DIR "/data/languages/GR.map"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.rfind("key  code     shifted  chars\n  1  0x10100  0x10100  \n", 0), 0u) << run.out;
    // A zero between characters is printed as a backslash and a 0, so the later characters keep
    // their places.
    EXPECT_NE(run.out.find("\n 23  'ι'      'Ι'      ιΙίΊϊΪΐ\\0ͻϽiI\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\n 38  0x20001  0x20002  ΄\\0¨\n"), std::string::npos);
    ToolRun missing = RunTool({"keymap", "/no/such/file.map"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err.rfind("zkbd-tool: keymap: /no/such/file.map: cannot open", 0), 0u) << missing.err;
    ToolRun usage = RunTool({"keymap"});
    EXPECT_EQ(usage.status, 1);
    EXPECT_NE(usage.err.find("usage: zkbd-tool keymap FILE [--json]"), std::string::npos);
}

TEST(KeyMapTool, WarnsAboutCharactersAfterACodeAndLoadsTheMap) {
    const std::string trailing = ZKBD_SOURCE_DIR "/tests/fixtures/keymaps/trailing.map";
    ToolRun run = RunTool({"keymap", trailing});
    EXPECT_EQ(run.status, 0);
    const std::string prefix = "zkbd-tool: keymap: " + trailing + ": ";
    // The whole text is compared, so a third warning would fail. 0x71 is the q of row 16, 0xE9 the
    // é of row 18.
    EXPECT_EQ(run.err, prefix + "line 1: warning: \"71;\" is read as 0x71, \";\" is ignored\n" + prefix +
                           "line 3: warning: \"e9:\" is read as 0xE9, \":\" is ignored\n");
    EXPECT_NE(run.out.find("\n 16  'q'      'Q'      qQ\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\n 18  'e'      'E'      eEéÉ\n"), std::string::npos) << run.out;
}

}  // namespace
