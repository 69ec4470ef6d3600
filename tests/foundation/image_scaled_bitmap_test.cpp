/*
 * Loads pictures from a file or a module's resources and checks what is shown at scale one and
 * two. Enlarging creates a separate DIB through the global allocator, while scale one shows the
 * loaded bitmap itself. The tests keep the returned handle and ask the GDI about it later, to see
 * that a release or a new load really destroyed it.
 */
#include "foundation/scaled_bitmap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/platform/com_bmp_writer.h"
#include "tests/support/temp_device.h"

namespace fs = std::filesystem;

namespace {

class ScaledBitmapTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The global allocator must exist before a picture is enlarged and outlive the DIBs made
        // from it, so the tests release their pictures before TearDown deletes it.
        dibAllocator = new DibAllocator;
        // 2 x 1 picture: red, blue.
        testing_support::BmpLayout layout{2, 1, 24, 0, {}, {0, 0, 255, 255, 0, 0, 0, 0}};
        auto bytes = testing_support::MakeBmpFile(layout);
        std::ofstream(device_.device().FsRoot() / "pic.bmp", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void TearDown() override {
        delete dibAllocator;
        dibAllocator = nullptr;
    }
    testing_support::TempDevice device_;
};

TEST_F(ScaledBitmapTest, ScaleTwoShowsAnEnlargedDibOfTheFile) {
    ScaledBitmap picture = SCALED_BITMAP_EMPTY;
    HBITMAP shown = picture.LoadFromFile(u"\\pic.bmp", 2);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown, picture.scaled.bitmap);
    platform::Surface pixels = platform::SnapshotBitmap(shown);
    ASSERT_EQ(pixels.width, 4);
    ASSERT_EQ(pixels.height, 2);
    // Each source pixel becomes a 2 x 2 square: columns 0 and 1 are red, 2 and 3 blue, in both
    // rows.
    EXPECT_EQ(pixels.Row(1)[1], 0xFF0000u);
    EXPECT_EQ(pixels.Row(0)[2], 0x0000FFu);
    picture.Release();
    EXPECT_EQ(picture.shown, nullptr);
    EXPECT_EQ(picture.scaled.header, nullptr);
    // The GDI returns 0 for a handle that no longer names an object.
    EXPECT_EQ(GetObjectW(shown, 0, nullptr), 0);  // the DIB is gone
}

TEST_F(ScaledBitmapTest, ScaleOneShowsTheLoadedBitmapAndMissingFilesNothing) {
    ScaledBitmap picture = SCALED_BITMAP_EMPTY;
    HBITMAP shown = picture.LoadFromFile(u"\\pic.bmp", 1);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(picture.scaled.bitmap, nullptr);
    // The earlier bitmap is lost even though the new load fails, so its handle must not be kept
    // across the call.
    EXPECT_EQ(picture.LoadFromFile(u"\\missing.bmp", 2), nullptr);  // releases the earlier one first
    EXPECT_EQ(GetObjectW(shown, 0, nullptr), 0);
    picture.Release();
}

TEST_F(ScaledBitmapTest, ResourceBitmapsAreEnlargedToo) {
    const fs::path target = device_.device().FsRoot() / "Windows" / "pictures.dll";
    fs::copy_file(fs::path(ZKBD_TEST_BIN_DIR) / "libcom_test_resources.so", target);
    // Loaded as data only, since just the resources are needed and no code of the module has to
    // run.
    HMODULE module = LoadLibraryExW(u"\\Windows\\pictures.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    ScaledBitmap picture = SCALED_BITMAP_EMPTY;
    HBITMAP shown = picture.LoadFromResource(module, 101, 2);
    ASSERT_NE(shown, nullptr);
    BITMAP info = {};
    ASSERT_TRUE(GetObjectW(shown, sizeof info, &info));
    // The enlarged size of 64 x 32 at scale two means a resource of 32 x 16.
    EXPECT_EQ(info.bmWidth, 64);
    EXPECT_EQ(info.bmHeight, 32);
    EXPECT_EQ(info.bmBitsPixel, 24);
    EXPECT_EQ(picture.LoadFromResource(module, 999, 2), nullptr);
    picture.Release();
    FreeLibrary(module);
}

}  // namespace
