/*
 * Writes BMP files into a temporary device's root and loads them back with SHLoadDIBitmap. Good
 * files are compared pixel by pixel through a snapshot that has the top row first, whatever order
 * the file used. Bad files are made by cutting or patching the first good case, and each must give
 * a null bitmap.
 */
#include "platform/gdi/shell_dib.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>

#include "tests/platform/com_bmp_writer.h"
#include "tests/support/temp_device.h"

using testing_support::BmpLayout;
using testing_support::MakeBmpFile;

namespace {

void WriteDeviceFile(const testing_support::TempDevice& device, const char* name, const std::vector<std::uint8_t>& bytes) {
    // The stream is a temporary, so the file is flushed and closed when this statement ends and is
    // complete before a load. Writing the same name again replaces the old content.
    std::ofstream(device.device().FsRoot() / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct BmpCase {
    const char* name;
    BmpLayout layout;
    std::vector<std::uint32_t> expected;  // 0x00RRGGBB, top row first, left to right
};

std::vector<BmpCase> Cases() {
    // Rows are padded to four bytes, so two 24-bit pixels take 6 + 2. A positive height stores the
    // bottom row first, a negative one the top row. Colours are stored blue first, and 16-bit
    // pixels low byte first: 0x00, 0x7C is 0x7C00, full red in 5-5-5. Smaller depths pack palette
    // indexes from the high bits, so 0x21, 0x00 reads 2, 1, 0.
    return {
        {"24-bit bottom-up", {2, 2, 24, 0, {}, {0, 0, 255, 0, 255, 0, 0, 0, /* bottom */ 255, 0, 0, 255, 255, 255, 0, 0}},
         {0x0000FF, 0xFFFFFF, 0xFF0000, 0x00FF00}},
        {"8-bit top-down", {3, -1, 8, 0, {0x000000, 0x123456, 0xABCDEF}, {2, 1, 0, 0}}, {0xABCDEF, 0x123456, 0x000000}},
        {"4-bit", {3, 1, 4, 0, {0x111111, 0x222222, 0x333333}, {0x21, 0x00, 0, 0}}, {0x333333, 0x222222, 0x111111}},
        {"1-bit", {3, 1, 1, 0, {0x000000, 0xFFFFFF}, {0b10100000, 0, 0, 0}}, {0xFFFFFF, 0x000000, 0xFFFFFF}},
        {"16-bit 5-5-5", {1, 1, 16, 0, {}, {0x00, 0x7C, 0, 0}}, {0xFF0000}},
        {"16-bit 5-6-5 masks", {1, 1, 16, 3, {0xF800, 0x07E0, 0x001F}, {0xE0, 0x07, 0, 0}}, {0x00FF00}},
        {"32-bit", {1, 1, 32, 0, {}, {0x33, 0x22, 0x11, 0}}, {0x112233}},
    };
}

TEST(ShellDib, LoadsBmpFilesOfEveryDepthAndRowOrder) {
    testing_support::TempDevice device;
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.name);
        WriteDeviceFile(device, "picture.bmp", MakeBmpFile(c.layout));
        HBITMAP bitmap = SHLoadDIBitmap(u"\\picture.bmp");
        ASSERT_NE(bitmap, nullptr);
        platform::Surface pixels = platform::SnapshotBitmap(bitmap);
        ASSERT_EQ(pixels.width, c.layout.width);
        // The sign of the height only tells the row order; the loaded bitmap has the plain height.
        ASSERT_EQ(pixels.height, c.layout.height < 0 ? -c.layout.height : c.layout.height);
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(pixels.pixels[i] & 0xFFFFFF, c.expected[i]) << "pixel " << i;
        DeleteObject(bitmap);
    }
}

TEST(ShellDib, DamagedTruncatedOrMissingFilesGiveNull) {
    testing_support::TempDevice device;
    auto good = MakeBmpFile(Cases()[0].layout);
    // The cuts leave an empty file, part of the 14-byte file header, part of the info header after
    // it, and a file one byte short.
    for (std::size_t cut : {std::size_t{0}, std::size_t{10}, std::size_t{30}, good.size() - 1}) {
        WriteDeviceFile(device, "cut.bmp", std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)));
        EXPECT_EQ(SHLoadDIBitmap(u"\\cut.bmp"), nullptr) << "cut at " << cut;
    }
    auto huge = good;
    // Bytes 18 to 21 are the little-endian width, which becomes 0x7FFFFFFF; computing a row size
    // from it in 32 bits would overflow.
    huge[18] = 0xFF, huge[19] = 0xFF, huge[20] = 0xFF, huge[21] = 0x7F;  // width beyond any size
    WriteDeviceFile(device, "huge.bmp", huge);
    EXPECT_EQ(SHLoadDIBitmap(u"\\huge.bmp"), nullptr);
    auto rle = good;
    // Byte 30 is the low byte of the compression field.
    rle[30] = 1;  // run-length compression is not read
    WriteDeviceFile(device, "rle.bmp", rle);
    EXPECT_EQ(SHLoadDIBitmap(u"\\rle.bmp"), nullptr);
    EXPECT_EQ(SHLoadDIBitmap(u"\\missing.bmp"), nullptr);
    EXPECT_EQ(SHLoadDIBitmap(nullptr), nullptr);
}

}  // namespace
