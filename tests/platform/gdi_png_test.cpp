// PNG files of surfaces.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/gdi/png_io.h"
#include "tests/support/temp_device.h"

TEST(GdiPng, WriteThenReadGivesTheSamePixels) {
    testing_support::TempDevice device;
    platform::Surface s(7, 3);
    // Every pixel gets its own value, so swapped channels, flipped rows or shifted columns would
    // show in the final comparison. At x = 6, y = 2 the parts are 222, 182 and 4, which gives
    // 0xDEB604.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x) s.Row(y)[x] = static_cast<std::uint32_t>((x * 37) << 16 | (y * 91) << 8 | (x ^ y));
    auto path = device.root() / "shot.png";
    ASSERT_TRUE(platform::WritePng(path, s));
    auto back = platform::ReadPng(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width, 7);
    EXPECT_EQ(back->height, 3);
    EXPECT_EQ(back->pixels, s.pixels);
}

TEST(GdiPng, MissingOrBrokenFilesAndEmptySurfacesFail) {
    testing_support::TempDevice device;
    EXPECT_FALSE(platform::ReadPng(device.root() / "none.png").has_value());
    auto broken = device.root() / "broken.png";
    // The eight signature bytes are right and the rest is not. The temporary stream closes at the
    // end of the statement, so ReadPng sees the whole file.
    std::ofstream(broken) << "\x89PNG\r\n\x1a\n not really";
    EXPECT_FALSE(platform::ReadPng(broken).has_value());
    EXPECT_FALSE(platform::WritePng(device.root() / "empty.png", platform::Surface()));
    EXPECT_FALSE(platform::WritePng(device.root() / "no" / "such" / "dir.png", platform::Surface(2, 2)));
}
