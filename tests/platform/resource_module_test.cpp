#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/kernel/module_internal.h"
#include "tests/support/temp_device.h"

namespace fs = std::filesystem;

namespace {

// The test resource library installed as a language library and loaded as
// a data file, as the options program loads its MUI library.
class ResourceModuleTest : public ::testing::Test {
protected:
    // The copy has to be in the device's tree before the load, because the device path starting at
    // the root is resolved under FsRoot(). The ASSERT ends the test here if loading fails, leaving
    // module_ null.
    void SetUp() override {
        const fs::path target = device_.device().FsRoot() / "Program Files" / "Zantro" / "ZKbdOpt.0407.mui";
        fs::create_directories(target.parent_path());
        fs::copy_file(fs::path(ZKBD_TEST_BIN_DIR) / "libcom_test_resources.so", target);
        module_ = LoadLibraryExW(u"\\Program Files\\Zantro\\ZKbdOpt.0407.mui", nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module_, nullptr) << platform::LastModuleLoadError();
    }
    // Runs even when SetUp failed, hence the null check. The library is released before device_ is
    // destroyed, since fixture members live until after TearDown.
    void TearDown() override {
        if (module_) FreeLibrary(module_);
    }
    // Loads a string through a buffer of the stated size and returns the part the call reports as
    // copied. It also checks that a terminator stands right behind that part. bufferMax must be at
    // least 1 here, because size 0 changes the meaning of the buffer argument.
    std::u16string Load(UINT id, int bufferMax) {
        // The four spare characters and the '#' filling ensure that the terminator checked below
        // was written by the call and was not there already.
        std::u16string buffer(static_cast<std::size_t>(bufferMax) + 4, u'#');
        const int n = LoadStringW(module_, id, buffer.data(), bufferMax);
        EXPECT_GE(n, 0);
        EXPECT_EQ(buffer[static_cast<std::size_t>(n)], u'\0');
        return buffer.substr(0, static_cast<std::size_t>(n));
    }

    testing_support::TempDevice device_;
    HMODULE module_ = nullptr;
};

// The text of string 2005 has 21 characters, so size 22 holds it whole, size 21 leaves room for 20
// and size 1 for the terminator alone.
TEST_F(ResourceModuleTest, LoadStringCopiesAtMostOneLessThanTheBufferAndTerminates) {
    EXPECT_EQ(Load(2005, 64), u"Zantro Keyboard Error");
    EXPECT_EQ(Load(2005, 22), u"Zantro Keyboard Error");  // exactly fits with its terminator
    EXPECT_EQ(Load(2005, 21), u"Zantro Keyboard Erro");
    EXPECT_EQ(Load(2005, 7), u"Zantro");
    EXPECT_EQ(Load(2005, 1), u"");
    EXPECT_EQ(Load(2001, 255), u"Cannot load the map for selected language.\nSetting the default language.");
    // Strings are stored in blocks of 16, block number id / 16 + 1. Ids 17 and 31 are entries 1
    // and 15 of block 2, which tests a walk over the entries in between up to the very last one.
    EXPECT_EQ(Load(17, 10), u"Zw\u00f6lf");
    EXPECT_EQ(Load(31, 100), u"last of its block");
    // 2002 shares block 126 with 2001 and 2005, so the block is found but its entry is empty; 5000
    // would be in block 313, which does not exist. Both give an empty string.
    EXPECT_EQ(Load(2002, 100), u"");  // a missing string in a present block
    EXPECT_EQ(Load(5000, 100), u"");  // a missing block

    // Buffer size 0: a read-only pointer into the resource and its length.
    LPCWSTR text = nullptr;
    // With size 0 the buffer argument is taken as the address of a pointer, hence the cast.
    // Resource strings carry a length and need no terminator, so the text is built from the
    // returned 21 characters.
    ASSERT_EQ(LoadStringW(module_, 2005, reinterpret_cast<LPWSTR>(&text), 0), 21);
    EXPECT_EQ(std::u16string(text, 21), u"Zantro Keyboard Error");
    EXPECT_EQ(LoadStringW(module_, 2005, nullptr, 10), 0);
}

// The bitmaps keep their stored depths of 8 and 4 bits per pixel, while SnapshotBitmap gives their
// pixels as 0xRRGGBB values whatever the depth.
TEST_F(ResourceModuleTest, BitmapResourcesLoadAtTheirOwnDepth) {
    HBITMAP strip = LoadBitmapW(module_, MAKEINTRESOURCE(101));
    ASSERT_NE(strip, nullptr);
    BITMAP info = {};
    ASSERT_TRUE(GetObjectW(strip, sizeof info, &info));
    EXPECT_EQ(info.bmWidth, 32);
    EXPECT_EQ(info.bmHeight, 16);
    EXPECT_EQ(info.bmBitsPixel, 8);
    platform::Surface pixels = platform::SnapshotBitmap(strip);
    EXPECT_EQ(pixels.Row(0)[0], 0xFF00FFu);   // magenta marks transparency
    EXPECT_EQ(pixels.Row(5)[3], 0x000080u);   // left image: dark blue
    EXPECT_EQ(pixels.Row(15)[31], 0xFFFF00u); // right image: yellow
    DeleteObject(strip);

    // Width and height 0 without a default-size flag ask for the bitmap's own size.
    HBITMAP glyph = static_cast<HBITMAP>(LoadImageW(module_, MAKEINTRESOURCE(120), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(glyph, nullptr);
    ASSERT_TRUE(GetObjectW(glyph, sizeof info, &info));
    EXPECT_EQ(info.bmBitsPixel, 4);
    pixels = platform::SnapshotBitmap(glyph);
    // Neighbouring pixels of different colour catch swapped halves of a byte, since two 4-bit
    // pixels share one.
    EXPECT_EQ(pixels.Row(3)[3], 0x000000u);
    EXPECT_EQ(pixels.Row(3)[4], 0xFFFFFFu);
    DeleteObject(glyph);

    // An unknown number fails, and so does a known number asked for as another type: 101 is a
    // bitmap and no icon.
    EXPECT_EQ(LoadBitmapW(module_, MAKEINTRESOURCE(999)), nullptr);
    EXPECT_EQ(LoadImageW(module_, MAKEINTRESOURCE(101), IMAGE_ICON, 0, 0, 0), nullptr);
}

// Another size asked for is a stretched copy; a size no bitmap can have is
// refused before any memory is taken for it.
TEST_F(ResourceModuleTest, LoadImageStretchesToTheAskedSizeAndRefusesHugeOnes) {
    HBITMAP wide = static_cast<HBITMAP>(LoadImageW(module_, MAKEINTRESOURCE(101), IMAGE_BITMAP, 64, 8, 0));
    ASSERT_NE(wide, nullptr);
    BITMAP info = {};
    ASSERT_TRUE(GetObjectW(wide, sizeof info, &info));
    EXPECT_EQ(info.bmWidth, 64);
    EXPECT_EQ(info.bmHeight, 8);
    // The 32 x 16 strip becomes twice as wide and half as high, yet its last pixel must still come
    // from the yellow right image.
    EXPECT_EQ(platform::SnapshotBitmap(wide).Row(7)[63], 0xFFFF00u);
    DeleteObject(wide);
    EXPECT_EQ(LoadImageW(module_, MAKEINTRESOURCE(101), IMAGE_BITMAP, 100000, 100000, 0), nullptr);
    // Each side alone still fits in 16 bits, but together they make over a thousand million
    // pixels, so the sides cannot be checked one by one.
    EXPECT_EQ(LoadImageW(module_, MAKEINTRESOURCE(101), IMAGE_BITMAP, 32767, 32767, 0), nullptr);
    // A file is named by a path; a resource number is no file name.
    EXPECT_EQ(LoadImageW(nullptr, MAKEINTRESOURCE(101), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// The offsets are those of the binary templates, read byte by byte in little-endian order so that
// the test depends on no structure packing.
TEST_F(ResourceModuleTest, DialogMenuAndDataResourcesHoldThePublishedLayouts) {
    HRSRC dialog = FindResourceW(module_, MAKEINTRESOURCE(1010), RT_DIALOG);
    ASSERT_NE(dialog, nullptr);
    const auto* t = static_cast<const BYTE*>(LockResource(LoadResource(module_, dialog)));
    ASSERT_NE(t, nullptr);
    // Dialog templates must start on a 4-byte boundary.
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(t) % 4, 0u);
    auto word = [&](std::size_t at) { return static_cast<WORD>(t[at] | t[at + 1] << 8); };
    const DWORD style = word(0) | static_cast<DWORD>(word(2)) << 16;
    EXPECT_EQ(style, 0x40000000u | 0x10000000u | 0x40u);
    EXPECT_EQ(word(8), 3);    // controls
    EXPECT_EQ(word(14), 160);  // cx
    EXPECT_EQ(word(18), 0);   // no menu
    EXPECT_EQ(word(20), 0);   // default class
    std::u16string caption;
    // The caption starts right after the empty menu and class words. "General" takes 14 bytes, so
    // the loop stops on the terminator at 36 and the point size is at 38.
    std::size_t at = 22;
    for (; word(at); at += 2) caption += static_cast<char16_t>(word(at));
    EXPECT_EQ(caption, u"General");
    EXPECT_EQ(word(at + 2), 8);  // point size, then the face
    EXPECT_GT(SizeofResource(module_, dialog), 100u);

    HRSRC menu = FindResourceW(module_, MAKEINTRESOURCE(704), RT_MENU);
    ASSERT_NE(menu, nullptr);
    const auto* m = static_cast<const BYTE*>(LockResource(LoadResource(module_, menu)));
    // A 4-byte header comes before the first item, whose flags are at 4 and whose command is at 6.
    EXPECT_EQ(m[4] | m[5] << 8, 0x80);  // the only item ends its level
    EXPECT_EQ(m[6] | m[7] << 8, 2);     // command 2

    HRSRC data = FindResourceW(module_, MAKEINTRESOURCE(704), RT_RCDATA);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(SizeofResource(module_, data), 18u);

    // The two errors tell the cases apart: there are menus but none numbered 1010, whereas there
    // are no icons at all.
    EXPECT_EQ(FindResourceW(module_, MAKEINTRESOURCE(1010), RT_MENU), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(FindResourceW(module_, MAKEINTRESOURCE(1), RT_ICON), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
    EXPECT_EQ(LockResource(nullptr), nullptr);
    EXPECT_EQ(LockResource(reinterpret_cast<HGLOBAL>(dialog)), nullptr);  // a find handle is no data
}

// A null module and the handle of the program itself both mean the program's resources. String
// 2005 exists in the library alone, so finding it here would mean the search strays into other
// modules.
TEST(ResourceProgram, TheProgramCarriesItsOwnResources) {
    testing_support::TempDevice device;
    WCHAR buffer[64];
    EXPECT_EQ(LoadStringW(nullptr, 7, buffer, 64), 16);
    EXPECT_EQ(std::u16string(buffer), u"from the program");
    EXPECT_EQ(LoadStringW(GetModuleHandleW(nullptr), 2005, buffer, 64), 0);  // only the library has it
}

TEST(ResourceProgram, ModulesWithoutResourcesHaveNone) {
    testing_support::TempDevice device;
    const fs::path target = device.device().FsRoot() / "Windows" / "plain.dll";
    fs::copy_file(fs::path(ZKBD_TEST_BIN_DIR) / "libkernel_test_dll.so", target);
    HMODULE plain = LoadLibraryW(u"plain.dll");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(FindResourceW(plain, MAKEINTRESOURCE(2005 / 16 + 1), RT_STRING), nullptr);
    FreeLibrary(plain);
}

}  // namespace
