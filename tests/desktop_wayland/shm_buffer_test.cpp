#include <gtest/gtest.h>

#include <vector>

#include "desktop/wayland/client/shm_buffer.h"

namespace desktop::wayland {
namespace {

TEST(CopyEnlarged, EachPixelBecomesASquareAndOnlyTheRectangleIsTouched) {
    platform::Surface frame(3, 2);
    for (int i = 0; i < 6; ++i) frame.pixels[i] = 0x010101u * (i + 1);
    std::vector<std::uint32_t> out(3 * 2 * 2 * 2, 0xDEADu);
    // Clipped to the frame: only pixel (1..2, 1) is inside.
    CopyEnlarged(frame, {1, 1, 9, 9}, 2, out);
    const int w = 6;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t want = (y >= 2 && x >= 2) ? frame.pixels[3 + x / 2] : 0xDEADu;
            EXPECT_EQ(out[y * w + x], want) << x << "," << y;
        }
    // A buffer too small for the frame is left alone.
    std::vector<std::uint32_t> small(4, 7u);
    CopyEnlarged(frame, {0, 0, 3, 2}, 2, small);
    EXPECT_EQ(small, std::vector<std::uint32_t>(4, 7u));
}

}  // namespace
}  // namespace desktop::wayland
