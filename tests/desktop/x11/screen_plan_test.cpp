#include "desktop/plan/desktop_place.h"
#include "desktop/plan/screen_plan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace desktop {
namespace {

TEST(ScreenPlan, AWholeScaleOfTheSkinAlongTheBottom) {
    struct Case {
        int width, height, wanted;
        int deviceWidth, scale, originX;
    } cases[] = {
        {1024, 768, 0, 240, 2, 272},    // half the screen: 512 -> 2 x 240
        {1024, 768, 720, 240, 3, 152},  // the width asked for
        {1920, 1080, 0, 480, 2, 480},   // from 960 on the large skins
        {1920, 1080, 1000, 480, 2, 480},
        {320, 240, 0, 240, 1, 40},      // small: never below the skin
    };
    for (const auto& c : cases) {
        ScreenPlan plan;
        std::string error;
        ASSERT_TRUE(PlanScreen(c.width, c.height, c.wanted, &plan, &error)) << error;
        EXPECT_EQ(plan.deviceWidth, c.deviceWidth) << c.width << " " << c.wanted;
        EXPECT_EQ(plan.scale, c.scale) << c.width << " " << c.wanted;
        EXPECT_EQ(plan.originX, c.originX) << c.width << " " << c.wanted;
        EXPECT_EQ(plan.originY + plan.deviceHeight * plan.scale, c.height);
    }
}

TEST(ScreenPlan, ATooSmallScreenOrWidthSaysSo) {
    struct Case {
        int width, height, wanted;
        const char* says;
    } cases[] = {{200, 150, 0, "too small"}, {1024, 768, 2000, "does not fit"}, {1024, 768, 100, "at least 240"},
                 {1024, 300, 1000, "too low"}};
    for (const auto& c : cases) {
        ScreenPlan plan;
        std::string error;
        EXPECT_FALSE(PlanScreen(c.width, c.height, c.wanted, &plan, &error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(DesktopPlace, KeptWholeAndReadBackWithDefaultsForWhatIsMissing) {
    const auto file = std::filesystem::temp_directory_path() / ("desktop-place-" + std::to_string(getpid()) + ".ini");
    EXPECT_EQ(ReadDesktopPlace(file), DesktopPlace{});
    const DesktopPlace placed{720, true, 30, -5};
    ASSERT_TRUE(WriteDesktopPlace(file, placed, nullptr));
    EXPECT_EQ(ReadDesktopPlace(file), placed);
    std::ofstream(file) << "width=abc\nx=3\n";  // a bad width, only half a place
    EXPECT_EQ(ReadDesktopPlace(file), DesktopPlace{});
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace desktop
