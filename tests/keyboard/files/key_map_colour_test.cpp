#include <gtest/gtest.h>

#include "keyboard/files/key_map_colour.h"

namespace {

// One colour given by its bytes, read in both orders: the keyboard's
// bitmap order and the skin tools' order must name the same key.
struct ColourCase {
    int red, green, blue;
    int key;
};

TEST(KeyMapColour, BothByteOrdersNameTheSameKey) {
    const ColourCase cases[] = {
        {0xF0, 0x00, 1, 1},      // lowest red that marks a key
        {0xFF, 0x7A, 127, 127},  // green is free; highest key number
        {0xEF, 0x00, 5, 0},      // red just below the mark: background
        {0xFF, 0x00, 0, 0},      // key number 0 is no key
        {0xFF, 0x00, 128, 0},    // beyond the key table
        {0xFF, 0x00, 0xFF, 0},   // magenta, the transparent colour
    };
    for (const ColourCase& c : cases) {
        const DWORD bgr = static_cast<DWORD>(c.blue << 16 | c.green << 8 | c.red);
        const DWORD rgb = static_cast<DWORD>(c.red << 16 | c.green << 8 | c.blue);
        EXPECT_EQ(KeyOfMapColour(bgr, kMapColourBgr), c.key) << std::hex << rgb;
        EXPECT_EQ(KeyOfMapColour(rgb, kMapColourRgb), c.key) << std::hex << rgb;
        EXPECT_EQ(IsKeyMark(bgr, kMapColourBgr), c.red >= 0xF0) << std::hex << rgb;
        EXPECT_EQ(IsKeyMark(rgb, kMapColourRgb), c.red >= 0xF0) << std::hex << rgb;
    }
}

}  // namespace
