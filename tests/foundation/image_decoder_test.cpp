/*
 * Decodes small PNG images through the two libraries a device may have and checks which one did
 * the work. Each test chooses the libraries with SetUpDevice, decodes against a window's device
 * context, and compares request counters taken before and after. The decoder remembers across
 * calls that the imaging component is missing, so that memory is reset around each test. Pixel
 * checks go through the DIB section's raw bytes, since row order and padding matter to the reader.
 */
#include "foundation/image_decoder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/setup/system_libraries.h"
#include "platform/com/imaging_factory.h"
#include "platform/com/imgdecmp_decoder.h"
#include "platform/gdi/surface.h"
#include "tests/platform/com_png_writer.h"
#include "tests/support/temp_device.h"

namespace {

using testing_support::MakePng;
using testing_support::PngLayout;

// A device with the image libraries its profile names.
class ImageDecoderTest : public ::testing::Test {
protected:
    // The order counts: the libraries are installed from the profile, so it is set first, and the
    // decoder forgets its earlier choice only after the new libraries are in place. It may be
    // called again within one test, and the device context is then kept.
    void SetUpDevice(bool imaging, bool imgdecmp) {
        auto profile = device_.device().profile();
        profile.imaging = imaging;
        profile.imgdecmp = imgdecmp;
        device_.device().SetProfile(profile);
        ASSERT_TRUE(platform::InstallImageLibraries());
        ResetImageDecoderForTesting();
        // The keyboard decodes with its window's device context.
        if (!screen_) screen_ = platform::CreateWindowDC(nullptr, surface_, {0, 0}, {{0, 0, 240, 320}});
    }
    // The context is null if the setup stopped early. The reset keeps this test's choice of
    // library from reaching the next test in the same process.
    void TearDown() override {
        if (screen_) platform::DestroyWindowDC(screen_);
        ResetImageDecoderForTesting();
    }
    // A depth of 0 asks for the depth of the device context. The caller deletes the returned
    // bitmap.
    HBITMAP Decode(const std::vector<std::uint8_t>& bytes, int bits) {
        return DecodeImageToBitmap(bytes.data(), static_cast<DWORD>(bytes.size()), screen_, bits);
    }

    testing_support::TempDevice device_;
    std::shared_ptr<platform::Surface> surface_ = std::make_shared<platform::Surface>(240, 320);
    HDC screen_ = nullptr;
};

// Three pixels across, two rows: the second row differs from the first.
std::vector<std::uint8_t> SmallRgba() {
    PngLayout layout;
    layout.width = 3;
    layout.height = 2;
    layout.colorType = PNG_COLOR_TYPE_RGBA;
    // The last pixel of the first row is half transparent and that of the second fully
    // transparent, so both blending cases are covered.
    layout.rows = {255, 0, 0, 255,  0, 255, 0, 255,  0, 0, 255, 128,
                 10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 0};
    return MakePng(layout);
}

// The bytes of the 24-bit DIB section, as the keyboard reads them.
std::vector<std::uint8_t> DibBytes(HBITMAP bitmap, int* width, int* height, int* stride) {
    BITMAP info = {};
    EXPECT_EQ(GetObjectW(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    *width = info.bmWidth;
    *height = info.bmHeight;
    *stride = info.bmWidthBytes;
    EXPECT_EQ(info.bmBitsPixel, 24);
    // A bitmap that is not a DIB section has no pointer to its bits. The empty result then fails
    // the caller's size check.
    if (!info.bmBits) return {};
    const auto* bits = static_cast<const std::uint8_t*>(info.bmBits);
    // The bytes are copied with their padding, here 12 x 2 = 24, so they stay valid after the
    // bitmap is deleted.
    return {bits, bits + static_cast<std::size_t>(info.bmWidthBytes) * info.bmHeight};
}

void ExpectBottomUpBgr(HBITMAP bitmap) {
    int w = 0, h = 0, stride = 0;
    auto bytes = DibBytes(bitmap, &w, &h, &stride);
    ASSERT_EQ(w, 3);
    ASSERT_EQ(h, 2);
    ASSERT_EQ(stride, 12);  // 9 bytes padded to a multiple of 4
    // The last row of the picture comes first; alpha is composited over black.
    const std::vector<std::uint8_t> expected = {30, 20, 10, 60, 50, 40, 0, 0, 0, 0, 0, 0,
                                                0, 0, 255, 0, 255, 0, 128, 0, 0, 0, 0, 0};
    ASSERT_EQ(bytes.size(), expected.size());
    // Blue 255 at alpha 128 over black gives 255 x 128 / 255 = 128, and the pixel with alpha 0
    // turns black whatever its colour. The tolerance of 1 allows for different rounding in the two
    // libraries.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (i % 12 >= 9) continue;  // padding
        EXPECT_NEAR(bytes[i], expected[i], 1) << "byte " << i;
    }
}

TEST_F(ImageDecoderTest, ImagingComponentGivesBottomUpBgrRows) {
    SetUpDevice(true, true);
    // The counters run on through the whole process, so only the difference from this value says
    // something about this test.
    const long fallbackBefore = platform::ImgdecmpRequests();
    HBITMAP bitmap = Decode(SmallRgba(), 24);
    ASSERT_NE(bitmap, nullptr);
    ExpectBottomUpBgr(bitmap);
    DeleteObject(bitmap);
    // Both libraries are installed, so an unchanged count shows that the imaging component is
    // preferred.
    EXPECT_EQ(platform::ImgdecmpRequests(), fallbackBefore);
    EXPECT_EQ(platform::ImagingObjectCount(), 0);  // factory and image released
}

TEST_F(ImageDecoderTest, WithoutImagingComponentImgdecmpDecodesFromThenOn) {
    SetUpDevice(false, true);
    const long factoriesBefore = platform::ImagingFactoriesCreated();
    const long fallbackBefore = platform::ImgdecmpRequests();
    HBITMAP first = Decode(SmallRgba(), 24);
    ASSERT_NE(first, nullptr);
    ExpectBottomUpBgr(first);
    DeleteObject(first);
    EXPECT_EQ(platform::ImgdecmpRequests(), fallbackBefore + 1);

    // Even once the component is there, this process does not try it again.
    auto profile = device_.device().profile();
    profile.imaging = true;
    device_.device().SetProfile(profile);
    // Only the component is installed here. Going through SetUpDevice would also reset the decoder
    // and wipe out the memory being tested.
    ASSERT_TRUE(platform::InstallImagingComponent());
    HBITMAP second = Decode(SmallRgba(), 24);
    ASSERT_NE(second, nullptr);
    DeleteObject(second);
    EXPECT_EQ(platform::ImgdecmpRequests(), fallbackBefore + 2);
    // No factory was created in either call, so the second one went straight to the other library.
    EXPECT_EQ(platform::ImagingFactoriesCreated(), factoriesBefore);
}

TEST_F(ImageDecoderTest, DamagedBytesFailWithoutTryingTheFallback) {
    SetUpDevice(true, true);
    auto damaged = SmallRgba();
    // The closing chunk of a PNG is 12 bytes long, so cutting 20 also damages the chunk before it.
    damaged.resize(damaged.size() - 20);
    const long fallbackBefore = platform::ImgdecmpRequests();
    EXPECT_EQ(Decode(damaged, 24), nullptr);
    EXPECT_EQ(Decode({'n', 'o', 'p', 'e'}, 0), nullptr);
    // A failed decode is not taken for a missing component: bad bytes neither go to the second
    // library nor switch later images over to it.
    EXPECT_EQ(platform::ImgdecmpRequests(), fallbackBefore);
    // The component stays in use for good images.
    HBITMAP good = Decode(SmallRgba(), 24);
    EXPECT_NE(good, nullptr);
    DeleteObject(good);
    EXPECT_EQ(platform::ImgdecmpRequests(), fallbackBefore);
}

TEST_F(ImageDecoderTest, DeviceWithNeitherLibraryDecodesNothing) {
    SetUpDevice(false, false);
    EXPECT_EQ(Decode(SmallRgba(), 24), nullptr);
    EXPECT_EQ(Decode(SmallRgba(), 24), nullptr);  // a later call tries the library again
}

TEST_F(ImageDecoderTest, DepthZeroGivesBitmapOfTheDevicesDepthOnBothPaths) {
    // The second pass works only because the setup resets the decoder. The depth is compared with
    // what the context reports, not with a fixed number.
    for (bool imaging : {true, false}) {
        SCOPED_TRACE(imaging ? "imaging" : "imgdecmp");
        SetUpDevice(imaging, true);
        HBITMAP bitmap = Decode(testing_support::MakeSolidPng(5, 4, 1, 2, 3), 0);
        ASSERT_NE(bitmap, nullptr);
        BITMAP info = {};
        ASSERT_TRUE(GetObjectW(bitmap, sizeof info, &info));
        EXPECT_EQ(info.bmWidth, 5);
        EXPECT_EQ(info.bmHeight, 4);
        EXPECT_EQ(info.bmBitsPixel, GetDeviceCaps(screen_, BITSPIXEL));
        DeleteObject(bitmap);
    }
}

}  // namespace
