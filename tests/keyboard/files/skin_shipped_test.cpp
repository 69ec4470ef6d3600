// Our shipped skins as the keyboard loads them: each mode's key-map panel
// carries exactly the keys its key maps number.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "keyboard/files/skin_description.h"
#include "keyboard/files/skin_files.h"
#include "tests/keyboard/files/skin_fixture.h"

namespace {

using skin_testing::SkinDevice;

const std::filesystem::path kSkins = std::filesystem::path(ZKBD_TEST_BIN_DIR).parent_path() / "data" / "skins";

std::set<int> Range(int first, int last) {
    std::set<int> keys;
    for (int k = first; k <= last; ++k) keys.insert(k);
    return keys;
}

std::set<int> Join(std::initializer_list<std::set<int>> parts) {
    std::set<int> keys;
    for (const auto& p : parts) keys.insert(p.begin(), p.end());
    return keys;
}

// Key numbers painted in the map panel, read from the 24-bit bottom-up
// image as the keyboard reads it.
std::set<int> MapKeys(HBITMAP image, const SkinDescription& d) {
    BITMAP info{};
    std::set<int> keys;
    // An image without directly readable 24-bit pixels gives an empty set, which equals none of
    // the expected sets, so the test fails instead of misreading memory.
    if (!image || !GetObjectW(image, sizeof info, &info) || !info.bmBits || info.bmBitsPixel != 24) return keys;
    // The panels lie side by side with equal width, the map leftmost: with both flags set, an
    // image 720 pixels wide has a map of 240.
    int panelWidth = info.bmWidth / (1 + d.hasMap + d.hasPressedState);
    for (int y = 0; y < info.bmHeight; ++y) {
        // Rows are bmWidthBytes apart, which includes padding: 10 pixels take 30 bytes but fill
        // 32.
        const BYTE* row = static_cast<const BYTE*>(info.bmBits) + static_cast<size_t>(y) * info.bmWidthBytes;
        for (int x = 0; x < panelWidth; ++x) {
            const BYTE* p = row + x * 3;  // blue, green, red
            // Red of at least 0xF0 marks a key pixel and blue is its number: 0xF00005 is key 5.
            // Green is ignored.
            if (p[2] >= 0xF0 && p[0] >= 1 && p[0] <= 127) keys.insert(p[0]);
        }
    }
    return keys;
}

class ShippedSkinTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedSkinTest, EveryModeCarriesTheKeysOfItsKeyMaps) {
    SkinDevice device;
    std::filesystem::path source = kSkins / GetParam();
    std::filesystem::copy(source, device.Skins() / source.filename(), std::filesystem::copy_options::recursive);
    // The loader is given the skin's name without .zpk; a name such as Classic stays as it is.
    std::string stem = source.stem().string();
    std::u16string skin(stem.begin(), stem.end());
    ASSERT_TRUE(SkinHasKeyZoom(skin.c_str()));

    // The sets are compared for equality, so a missing key and an extra key both fail. The text
    // panel, for one, must not paint 54.
    const std::set<int> text = Join({Range(1, 53), Range(55, 61), {100}});
    const std::set<int> large = Join({Range(16, 25), Range(29, 38), Range(40, 50), {1, 14, 53, 57, 100}});
    const std::set<int> calc = Join({Range(1, 30), {64}});
    const std::set<int> small = Join({Range(1, 8), Range(11, 12), Range(14, 15), Range(18, 20), Range(23, 28),
                                      Range(30, 32), Range(35, 40), {43}, Range(45, 48), {53, 54}});
    const std::set<int> large_numbers = Join({Range(6, 8), Range(11, 12), {1, 15}, Range(18, 20), {23, 24},
                                              Range(30, 32), {35, 36, 43, 45, 46, 47, 48, 54}});
    const std::set<int> fx = Range(1, 12);
    // Indexed by mode number, so the order matters.
    const std::set<int>* expected[] = {&text, &large, &calc, &small, &large_numbers, &fx};

    SkinDescription description;
    KeyMap keys{};
    HDC dc = CreateCompatibleDC(nullptr);
    for (int mode = 0; mode < 6; ++mode) {
        HBITMAP image = LoadModeImage(&description, skin.c_str(), mode, dc, &keys);
        ASSERT_NE(image, nullptr) << GetParam() << " mode " << mode;
        EXPECT_EQ(MapKeys(image, description), *expected[mode]) << GetParam() << " mode " << mode;
        // MapKeys reads the pixels in place, so the release must come after it. The same
        // description then serves the next mode.
        ReleaseSkinImages(&description, nullptr);
    }
    DeleteDC(dc);
}

INSTANTIATE_TEST_SUITE_P(OurSkins, ShippedSkinTest, ::testing::Values("Classic", "iSkin.zpk", "iSkinVGA.zpk"));

}  // namespace
