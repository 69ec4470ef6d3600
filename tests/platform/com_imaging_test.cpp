/*
 * Runs PNG pictures built in memory through two decoders and checks the pixels that come out. The
 * first is an imaging COM factory whose images draw onto a device context; the second is a
 * function looked up in imgdecmp.dll that hands back a bitmap. Each fixture installs its component
 * before asking for it. Results are read from bitmap memory or with GetPixel, and the failure
 * cases check that an output pointer is cleared.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "imaging.h"
#include "imgdecmp.h"
#include "platform/setup/system_libraries.h"
#include "tests/platform/com_png_writer.h"
#include "tests/support/temp_device.h"

using testing_support::MakePng;
using testing_support::PngLayout;

namespace {

// A memory DC holding a 32-bit DIB of w x h filled with one colour.
struct Canvas {
    Canvas(int w, int h, std::uint32_t fill) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        // A negative height stores the top row first, so pixel (x, y) is pixels[y * w + x].
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        pixels = static_cast<std::uint32_t*>(bits);
        for (int i = 0; i < w * h; ++i) pixels[i] = fill;
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, bitmap);
    }
    ~Canvas() {
        // The bitmap has to be selected out of the DC before it can be deleted. pixels points into
        // the bitmap's memory and ends with it.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    HBITMAP bitmap;
    std::uint32_t* pixels;
    HDC dc;
    HGDIOBJ old;
};

class ImagingComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Installing comes before the factory is requested. A fatal failure here skips the test
        // body, so no test runs with a null factory_.
        ASSERT_TRUE(platform::InstallImagingComponent());
        ASSERT_EQ(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory,
                                   reinterpret_cast<void**>(&factory_)),
                  S_OK);
    }
    void TearDown() override {
        // TearDown also runs after a failed SetUp, when factory_ may still be null.
        if (factory_) factory_->Release();
    }
    // The caller has to release the image, and should assert that it is not null, because a
    // failure here is recorded without stopping the test. Callers pass a temporary vector, so the
    // tests also rely on the image not needing those bytes after the call.
    IImage* Create(const std::vector<std::uint8_t>& bytes) {
        IImage* image = nullptr;
        EXPECT_EQ(factory_->CreateImageFromBuffer(bytes.data(), static_cast<UINT>(bytes.size()), BufferDisposalFlagNone, &image),
                  S_OK);
        return image;
    }

    // As a member it is built before SetUp and destroyed after TearDown, so it outlasts the
    // factory.
    testing_support::TempDevice device_;
    IImagingFactory* factory_ = nullptr;
};

TEST_F(ImagingComponentTest, DrawCompositesAlphaOverTheDestinationAndStretches) {
    PngLayout layout;
    layout.width = 2;
    layout.height = 1;
    layout.colorType = PNG_COLOR_TYPE_RGBA;
    // Two RGBA pixels: red at alpha 128 and blue at alpha 0, whose colour must not show.
    layout.rows = {255, 0, 0, 128, 0, 0, 255, 0};
    IImage* image = Create(MakePng(layout));
    ASSERT_NE(image, nullptr);

    ImageInfo info = {};
    ASSERT_EQ(image->GetImageInfo(&info), S_OK);
    EXPECT_EQ(info.Width, 2u);
    EXPECT_EQ(info.Height, 1u);
    EXPECT_EQ(info.RawDataFormat, ImageFormatPNG);
    EXPECT_EQ(info.PixelFormat, PixelFormat32bppARGB);
    EXPECT_TRUE(info.Flags & ImageFlagsHasAlpha);

    Canvas canvas(4, 2, 0x00FFFFFF);
    // Twice the picture's size both ways, so each source pixel covers a 2 x 2 block: columns 0 and
    // 1 are red, 2 and 3 transparent.
    const RECT dst = {0, 0, 4, 2};
    ASSERT_EQ(image->Draw(canvas.dc, &dst, nullptr), S_OK);
    for (int y = 0; y < 2; ++y) {
        // White shows through by 255 - 128 = 127, so green and blue become 0x7F while red stays
        // 0xFF. The mask drops the top byte, which is not part of the colour.
        EXPECT_EQ(canvas.pixels[y * 4 + 0] & 0xFFFFFF, 0xFF7F7Fu);  // half red over white
        EXPECT_EQ(canvas.pixels[y * 4 + 1] & 0xFFFFFF, 0xFF7F7Fu);
        EXPECT_EQ(canvas.pixels[y * 4 + 3] & 0xFFFFFF, 0xFFFFFFu);  // transparent blue leaves white
    }
    EXPECT_EQ(image->Draw(nullptr, &dst, nullptr), E_INVALIDARG);
    // A destination as wide as int needs more pixels than any picture has.
    const RECT huge = {-0x7FFFFFFF - 1, 0, 0x7FFFFFFF, 1};
    EXPECT_EQ(image->Draw(canvas.dc, &huge, nullptr), E_FAIL);
    EXPECT_EQ(canvas.pixels[3] & 0xFFFFFF, 0xFFFFFFu);
    // A thumbnail larger than any picture the component holds is not made.
    IImage* thumbnail = image;
    // thumbnail starts out non-null, so the next check proves that the failed call cleared it.
    EXPECT_EQ(image->GetThumbnail(16384, 16384, &thumbnail), E_OUTOFMEMORY);
    EXPECT_EQ(thumbnail, nullptr);
    // Release returns the references left, so 0 shows that neither the drawing nor the refused
    // calls kept one.
    EXPECT_EQ(image->Release(), 0u);
}

// An opaque picture drawn at its own size is copied, not blended: every
// depth the keyboard's bitmaps use gets the picture's colours in its own
// byte order, at the offset asked for, and a clipped context keeps what
// lies outside its clip.
TEST_F(ImagingComponentTest, OpaquePictureAtItsOwnSizeLandsExactlyInEveryDepth) {
    PngLayout layout;
    layout.width = 3;
    layout.height = 2;
    // Three bytes a pixel, top row first. The table below holds the same colours as 0xRRGGBB: 10,
    // 20, 30 is 0x0A141E.
    layout.rows = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 200, 100, 50, 1, 2, 3};
    IImage* image = Create(MakePng(layout));
    ASSERT_NE(image, nullptr);
    const std::uint32_t expected[2][3] = {{0xFF0000, 0x00FF00, 0x0000FF}, {0x0A141E, 0xC86432, 0x010203}};
    struct Case {
        int bits;
        bool bottomUp;
        bool clipped;  // only x >= 2 may be painted
    } cases[] = {{24, true, false}, {32, false, false}, {16, true, false}, {24, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits" << (c.clipped ? ", clipped" : ""));
        // BITMAPINFO has room for one colour entry, but BI_BITFIELDS needs three masks right after
        // the header.
        struct {
            BITMAPINFOHEADER header;
            DWORD masks[3];
        } info = {};
        info.header.biSize = sizeof(BITMAPINFOHEADER);
        // Five pixels make rows that need padding: 15 bytes become 16 at 24 bits, and 10 become 12
        // at 16 bits. A wrong row length would shift the colours.
        info.header.biWidth = 5;
        info.header.biHeight = c.bottomUp ? 4 : -4;
        info.header.biPlanes = 1;
        info.header.biBitCount = static_cast<WORD>(c.bits);
        if (c.bits == 16) {
            info.header.biCompression = BI_BITFIELDS;
            info.masks[0] = 0xF800, info.masks[1] = 0x07E0, info.masks[2] = 0x001F;
        }
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(bitmap, nullptr);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        RECT all = {0, 0, 5, 4};
        HBRUSH grey = CreateSolidBrush(RGB(0x80, 0x80, 0x80));
        FillRect(dc, &all, grey);
        DeleteObject(grey);
        // The picture starts at x = 1 and the clip at x = 2, so its first column has to stay grey.
        if (c.clipped) IntersectClipRect(dc, 2, 0, 5, 4);
        const RECT dst = {1, 1, 4, 3};
        ASSERT_EQ(image->Draw(dc, &dst, nullptr), S_OK);
        // The clip has to go before the pixels are read, because GetPixel gives CLR_INVALID
        // outside it.
        SelectClipRgn(dc, nullptr);
        // 5-6-5 keeps the top five, six and five bits, so both sides are compared without the lost
        // ones: 0xC86432 counts as 0xC86430.
        const std::uint32_t quantise = c.bits == 16 ? 0xF8FCF8 : 0xFFFFFF;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                const bool inside = x >= 1 && x < 4 && y >= 1 && y < 3 && !(c.clipped && x < 2);
                const COLORREF got = GetPixel(dc, x, y);
                // A COLORREF has red in its low byte, so the channels are put back into 0xRRGGBB
                // order.
                const std::uint32_t colour = GetRValue(got) << 16 | GetGValue(got) << 8 | GetBValue(got);
                const std::uint32_t want = inside ? expected[y - 1][x - 1] : 0x808080u;
                EXPECT_EQ(colour & quantise, want & quantise) << "at " << x << "," << y;
            }
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    EXPECT_EQ(image->Release(), 0u);
}

TEST_F(ImagingComponentTest, DamagedBytesMakeNoImage) {
    auto bytes = testing_support::MakeSolidPng(4, 4, 9, 9, 9);
    bytes.resize(bytes.size() / 2);
    // A non-null marker that is never followed; it shows whether the failed call sets the pointer
    // to null.
    IImage* image = reinterpret_cast<IImage*>(1);
    EXPECT_EQ(factory_->CreateImageFromBuffer(bytes.data(), static_cast<UINT>(bytes.size()), BufferDisposalFlagNone, &image),
              E_FAIL);
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(factory_->CreateImageFromBuffer(nullptr, 10, BufferDisposalFlagNone, &image), E_INVALIDARG);
}

// ---- imgdecmp.dll -------------------------------------------------------------

DWORD GiveInTwoParts(LPSTR buffer, DWORD bufferMax, LPARAM user) {
    // The vector behind user holds the bytes not yet handed out. Erasing what was copied moves the
    // reading position, and an empty vector returns 0, the end of the data.
    auto* source = reinterpret_cast<std::vector<std::uint8_t>*>(user);
    // At most 40 bytes a call, even with more room, so a longer picture makes the decoder ask
    // again.
    const DWORD n = static_cast<DWORD>(std::min<std::size_t>({source->size(), bufferMax, 40}));
    std::copy(source->begin(), source->begin() + n, buffer);
    source->erase(source->begin(), source->begin() + n);
    return n;
}

class ImgdecmpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::InstallImgdecmp());
        library_ = LoadLibraryW(u"imgdecmp.dll");
        ASSERT_NE(library_, nullptr);
        decompress_ = reinterpret_cast<DecompressImageIndirectProc>(GetProcAddressW(library_, IMGDECMP_ENTRY_NAME));
        ASSERT_NE(decompress_, nullptr);
    }
    void TearDown() override {
        // decompress_ points into this library and must not be called after this.
        if (library_) FreeLibrary(library_);
    }
    // The request stores pointers to bytes and out, so both have to outlive the call. It describes
    // a picture that is wholly in the buffer, at its own size; each test then changes the fields
    // it is about.
    DecompressImageInfo Request(std::vector<std::uint8_t>& bytes, HBITMAP* out, int bits) {
        DecompressImageInfo r = {};
        r.dwSize = sizeof r;
        r.pbBuffer = bytes.data();
        r.dwBufferMax = r.dwBufferCurrent = static_cast<DWORD>(bytes.size());
        r.phBM = out;
        r.iBitDepth = bits;
        r.iScale = 100;
        r.iMaxWidth = r.iMaxHeight = 10000;
        r.crTransparentOverride = 0xFFFFFFFF;
        return r;
    }

    testing_support::TempDevice device_;
    HMODULE library_ = nullptr;
    DecompressImageIndirectProc decompress_ = nullptr;
};

TEST_F(ImgdecmpTest, DecodesAtTheAskedDepthWithinTheLimits) {
    auto bytes = testing_support::MakeSolidPng(40, 20, 255, 0, 0);
    HBITMAP bitmap = nullptr;
    auto request = Request(bytes, &bitmap, 16);
    // 40 to 10 is a quarter, so the height goes from 20 to 5 although its own limit is still
    // 10000.
    request.iMaxWidth = 10;  // shrinks to 10 x 5, keeping the shape
    ASSERT_EQ(decompress_(&request), S_OK);
    ASSERT_NE(bitmap, nullptr);
    BITMAP info = {};
    ASSERT_TRUE(GetObjectW(bitmap, sizeof info, &info));
    EXPECT_EQ(info.bmWidth, 10);
    EXPECT_EQ(info.bmHeight, 5);
    EXPECT_EQ(info.bmBitsPixel, 16);
    EXPECT_EQ(*static_cast<const std::uint16_t*>(info.bmBits), 0xF800);  // red in 5-6-5
    DeleteObject(bitmap);
}

TEST_F(ImgdecmpTest, ReadsFurtherBytesFromTheDataCallback) {
    auto bytes = testing_support::MakeSolidPng(3, 3, 0, 0, 255);
    std::vector<std::uint8_t> empty;
    HBITMAP bitmap = nullptr;
    // The empty vector makes dwBufferCurrent 0, so the picture has to come through the callback,
    // which uses up bytes by way of lParam.
    auto request = Request(empty, &bitmap, 24);
    request.dwBufferMax = 64;
    request.pfnGetData = GiveInTwoParts;
    request.lParam = reinterpret_cast<LPARAM>(&bytes);
    ASSERT_EQ(decompress_(&request), S_OK);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(platform::SnapshotBitmap(bitmap).pixels[0] & 0xFFFFFF, 0x0000FFu);
    DeleteObject(bitmap);
}

TEST_F(ImgdecmpTest, RefusesBadRequestsAndDamagedImages) {
    auto bytes = testing_support::MakeSolidPng(3, 3, 0, 0, 255);
    HBITMAP bitmap = reinterpret_cast<HBITMAP>(1);
    auto request = Request(bytes, &bitmap, 24);
    request.dwSize = 60;  // the device's size, not ours
    EXPECT_EQ(decompress_(&request), E_INVALIDARG);
    request = Request(bytes, &bitmap, 24);
    // Claims one byte more than the buffer can hold.
    request.dwBufferCurrent = request.dwBufferMax + 1;
    EXPECT_EQ(decompress_(&request), E_FAIL);
    EXPECT_EQ(bitmap, nullptr);
    // A PNG ends with 12 bytes of IEND, and the chunk before it with a 4-byte checksum. With the
    // image data directly before IEND, this changes a byte of that data, which no longer matches
    // its checksum.
    bytes[bytes.size() - 20] ^= 0xFF;
    request = Request(bytes, &bitmap, 24);
    EXPECT_EQ(decompress_(&request), E_FAIL);
    EXPECT_EQ(bitmap, nullptr);
    EXPECT_EQ(decompress_(nullptr), E_INVALIDARG);
}

}  // namespace
