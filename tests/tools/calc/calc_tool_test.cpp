// zkbd-tool calc: the display after every key, then what was typed.
#include <gtest/gtest.h>

#include "tests/support/run_tool.h"

using testing_support::RunTool;

namespace {

TEST(ZkbdToolCalc, PrintsTheDisplayAfterEveryKeyAndTheTypedText) {
    // There is one display line for each of the seven keys, with "t" from the second argument as
    // the last.
    auto run = RunTool({"calc", "h12+3=", "t"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "0.\n1\n12\n12\n3\n15.\n15.\n"
              "typed: \\r \\t12.\\r+\\t3.\\r------------\\r=\\t15.\\r15\n");
    run = RunTool({"calc", "2 + 3 * 4 = ="});
    // Spaces print no line. The product binds first, 2 + 3 * 4 = 14, and the second = adds the 12
    // again, giving 26.
    EXPECT_EQ(run.out, "2\n2\n3\n3\n4\n14.\n26.\ntyped: \n");
}

TEST(ZkbdToolCalc, RefusesWhatIsNoKey) {
    auto run = RunTool({"calc", "12x"});
    EXPECT_EQ(run.status, 1);
    // Nothing is printed even for the valid 1 and 2 before the x, whose position is counted from
    // 1.
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("'x' (character 3) is no calculator key"), std::string::npos) << run.err;
    run = RunTool({"calc"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("usage: zkbd-tool calc"), std::string::npos) << run.err;
}

}  // namespace
