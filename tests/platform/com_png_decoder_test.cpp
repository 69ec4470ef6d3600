/*
 * Encodes PNG files in memory and checks that DecodePng turns them into the expected RGBA pixels
 * or refuses them. A table of one-row pictures covers the colour types, with several bit depths
 * among them. A second test compares an interlaced file with a plain one made from the same rows.
 * The last test damages a file that is first shown to decode, so that each refusal comes from the
 * damage.
 */
#include "platform/com/png_decoder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "tests/platform/com_png_writer.h"

using platform::DecodePng;
using testing_support::MakePng;
using testing_support::PngLayout;

namespace {

using Rgba = std::array<int, 4>;

// Widens the samples to int so that they compare and print as numbers rather than characters.
Rgba PixelAt(const platform::RgbaImage& image, int x, int y) {
    const auto* p = image.Pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

struct ColourCase {
    const char* name;
    PngLayout layout;
    std::vector<Rgba> expected;  // first row, left to right
};

// Describes a picture one row high. The bytes in rows are packed as PNG stores them, so their
// number depends on colour type and depth, not just on w.
PngLayout Layout(int w, int colorType, int depth, std::vector<std::uint8_t> rows) {
    PngLayout s;
    s.width = w;
    s.height = 1;
    s.colorType = colorType;
    s.bitDepth = depth;
    s.rows = std::move(rows);
    return s;
}

std::vector<ColourCase> ColourCases() {
    std::vector<ColourCase> cases;
    cases.push_back({"rgb8", Layout(2, PNG_COLOR_TYPE_RGB, 8, {10, 20, 30, 200, 100, 50}),
                     {{10, 20, 30, 255}, {200, 100, 50, 255}}});
    cases.push_back({"rgba8", Layout(2, PNG_COLOR_TYPE_RGBA, 8, {10, 20, 30, 128, 1, 2, 3, 0}),
                     {{10, 20, 30, 128}, {1, 2, 3, 0}}});
    cases.push_back({"grey8", Layout(2, PNG_COLOR_TYPE_GRAY, 8, {77, 255}), {{77, 77, 77, 255}, {255, 255, 255, 255}}});
    // Three one-bit pixels, highest bit first: 1, 0, 1. The other five bits only fill the byte.
    cases.push_back({"grey1", Layout(3, PNG_COLOR_TYPE_GRAY, 1, {0b10100000}),
                     {{255, 255, 255, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}}});
    cases.push_back({"greyAlpha8", Layout(1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {77, 40}), {{77, 77, 77, 40}}});
    // Samples of 16 bits are stored high byte first, so 0x1234 comes out as about 0x12 and 0x8080
    // as 128.
    cases.push_back({"rgb16", Layout(2, PNG_COLOR_TYPE_RGB, 16, {0x12, 0x34, 0xFF, 0xFF, 0x80, 0x80, 0, 0, 0, 0, 0, 0}),
                     {{0x12, 255, 128, 255}, {0, 0, 0, 255}}});
    cases.push_back({"greyAlpha16", Layout(1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, {0xFF, 0xFF, 0xFF, 0xFF}),
                     {{255, 255, 255, 255}}});
    // Two-bit palette indexes, highest bits first: 00, 01, 10 select entries 0, 1 and 2, and the
    // last two bits are filler.
    auto palette = Layout(3, PNG_COLOR_TYPE_PALETTE, 2, {0b00011000});
    palette.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    palette.trns = {255, 0};  // blue has no entry: opaque
    cases.push_back({"palette2Trns", palette, {{255, 0, 0, 255}, {0, 255, 0, 0}, {0, 0, 255, 255}}});
    return cases;
}

TEST(PngDecoder, DecodesEveryColourTypeToRgba) {
    for (const auto& c : ColourCases()) {
        SCOPED_TRACE(c.name);
        auto bytes = MakePng(c.layout);
        // An empty result means the encoder refused the layout, which keeps a bad table entry
        // apart from a decoder failure.
        ASSERT_FALSE(bytes.empty());
        std::string error;
        auto image = DecodePng(bytes, &error);
        ASSERT_TRUE(image) << error;
        ASSERT_EQ(image->width, c.layout.width);
        ASSERT_EQ(image->height, 1);
        for (std::size_t x = 0; x < c.expected.size(); ++x) {
            auto got = PixelAt(*image, static_cast<int>(x), 0);
            // One step of difference is allowed, which leaves room for rounding when 16-bit
            // samples are reduced to 8.
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], c.expected[x][k], 1) << "pixel " << x << " sample " << k;
        }
    }
}

TEST(PngDecoder, InterlacedImageMatchesItsPlainTwin) {
    PngLayout layout;
    // Neither side is a multiple of 8, the size of the interlace pattern, so the passes end in
    // partial blocks.
    layout.width = 11;
    layout.height = 9;
    for (int y = 0; y < layout.height; ++y)
        for (int x = 0; x < layout.width; ++x)
            layout.rows.insert(layout.rows.end(), {static_cast<std::uint8_t>(x * 20), static_cast<std::uint8_t>(y * 25),
                                               static_cast<std::uint8_t>(x ^ y)});
    auto plain = DecodePng(MakePng(layout));
    layout.interlaced = true;
    auto interlacedBytes = MakePng(layout);
    auto interlaced = DecodePng(interlacedBytes);
    ASSERT_TRUE(plain && interlaced);
    EXPECT_EQ(plain->pixels, interlaced->pixels);
    // Guards against both decodes being wrong alike: 10 * 20 = 200, 8 * 25 = 200 and 10 ^ 8 = 2.
    EXPECT_EQ(PixelAt(*interlaced, 10, 8), (Rgba{200, 200, 10 ^ 8, 255}));
}

TEST(PngDecoder, DamagedOrTruncatedBytesFailCleanly) {
    PngLayout layout;
    layout.width = 16;
    layout.height = 16;
    for (int i = 0; i < 16 * 16; ++i) layout.rows.insert(layout.rows.end(), {static_cast<std::uint8_t>(i), 7, 9});
    auto good = MakePng(layout);
    ASSERT_TRUE(DecodePng(good));

    // The cuts fall at nothing, inside the 8-byte signature, right after it, inside the header
    // chunk, right after that chunk (8 + 25 = 33), midway, and one byte before the end of the last
    // chunk ahead of the 12-byte IEND.
    for (std::size_t cut : {std::size_t{0}, std::size_t{7}, std::size_t{8}, std::size_t{20}, std::size_t{33},
                            good.size() / 2, good.size() - 13}) {
        std::vector<std::uint8_t> truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(DecodePng(truncated)) << "cut at " << cut;
    }
    auto flipped = good;
    flipped[flipped.size() / 2] ^= 0x5A;  // inside the image data: its CRC no longer matches
    EXPECT_FALSE(DecodePng(flipped));
    auto badHeader = good;
    // Byte 16 is the high byte of the big-endian width, so 16 becomes 0xFF000010. The header's CRC
    // is not updated either.
    badHeader[16] = 0xFF;  // width beyond any sane size
    EXPECT_FALSE(DecodePng(badHeader));
    std::vector<std::uint8_t> noise(200);
    std::srand(5);
    for (auto& b : noise) b = static_cast<std::uint8_t>(std::rand());
    EXPECT_FALSE(DecodePng(noise));
}

}  // namespace
