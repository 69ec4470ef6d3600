// A short kill campaign: a process saving the settings is killed at random
// moments; each time the store opens and holds every save it reported.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(KillCampaign, TwentyKillsLoseNothing) {
    const std::string command = std::string(ZKBD_TEST_BIN_DIR) + "/settings_writer campaign 20 2>&1";
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, out)) text += buffer;
    const int status = pclose(out);
    EXPECT_EQ(status, 0) << text;
    EXPECT_NE(text.find("20 kills"), std::string::npos) << text;
    EXPECT_NE(text.find("nothing lost"), std::string::npos) << text;
}

}  // namespace
