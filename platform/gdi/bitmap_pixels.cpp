/*
 * Turns RGBA pictures and packed DIBs into DIB sections and puts pictures onto device contexts.
 * Drawing has two paths: an opaque picture at its own size goes straight through the painter under
 * the GDI lock, and the rest is composited in a temporary 32-bit DIB that starts as a copy of the
 * destination. When the direct path answers false, DrawImageOnto falls back to the temporary one.
 * A packed DIB is decoded first to validate it, and the decoded picture also serves the depths
 * that are not kept. Bitmaps returned from here belong to the caller.
 */
#include "platform/gdi/bitmap_pixels.h"

#include <cstring>
#include <vector>

#include "platform/gdi/dib_reader.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/painter.h"

namespace platform {

namespace {

// Mixes one channel, rounding to nearest. Alpha 255 gives exactly over and alpha 0 exactly under;
// 200 over 100 at alpha 128 is (25600 + 12700 + 127) / 255 = 150.
std::uint8_t Blend(std::uint32_t over, std::uint32_t under, std::uint32_t alpha) {
    return static_cast<std::uint8_t>((over * alpha + under * (255 - alpha) + 127) / 255);
}

// A top-down 32-bit DIB section of w x h; bits receives its pixels.
HBITMAP CreateWorkDib(int w, int h, std::uint8_t** bits) {
    BITMAPINFO info;
    std::memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // A negative height asks for top-down rows, and 32-bit rows need no padding, so row y starts
    // at y * w * 4 in the returned pixels.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (!bitmap || !pixels) {
        if (bitmap) DeleteObject(bitmap);
        return nullptr;
    }
    *bits = static_cast<std::uint8_t*>(pixels);
    return bitmap;
}

// An opaque picture at its own size: no destination to read back and no
// blending, one copy through the painter (clipping, any target format).
// False when the context cannot take it that way.
bool CopyOpaqueImage(HDC dc, const RECT& dst, const RECT& src, const RgbaImage& image) {
    gdi::GdiGuard guard(gdi::GdiLock());
    auto target = gdi::FindDc(dc);
    if (!target) return false;
    // A monochrome bitmap is refused, which sends DrawImageOnto down its BitBlt path.
    if (!target->isWindow && target->state.bitmap && gdi::IsMonochromeDevice(*target->state.bitmap)) return false;
    // The masks match the picture's byte order, red in the lowest byte; static because the pixel
    // view is given its address.
    static const gdi::PixelFormat kRgba = gdi::PixelFormat::Rgb32(0x000000FFu, 0x0000FF00u, 0x00FF0000u);
    // The picture is only read; the view needs writable memory by type.
    gdi::PixelBuffer pixels(const_cast<std::uint8_t*>(image.pixels.data()), image.width, image.height,
                            static_cast<std::ptrdiff_t>(image.width) * 4, false, &kRgba);
    gdi::BlitSource source{pixels, false, 0};
    gdi::BlitOptions options;
    gdi::Painter(*target).Blit(source, dst.left, dst.top, dst.right - dst.left, dst.bottom - dst.top, src.left,
                               src.top, src.right - src.left, src.bottom - src.top, options);
    return true;
}

}  // namespace

bool CopyBgrImageOnto(HDC dc, const RECT& dst, const RECT& src, const BgrImage& image) {
    const long long w = static_cast<long long>(dst.right) - dst.left, h = static_cast<long long>(dst.bottom) - dst.top;
    if (w != static_cast<long long>(src.right) - src.left || h != static_cast<long long>(src.bottom) - src.top)
        return false;
    if (w <= 0 || h <= 0) return true;
    // Keeps the read inside the picture; past this test w and h are no larger than the picture, so
    // they fit an int.
    if (src.left < 0 || src.top < 0 || src.right > image.width || src.bottom > image.height) return false;
    gdi::GdiGuard guard(gdi::GdiLock());
    auto target = gdi::FindDc(dc);
    if (!target) return false;
    if (!target->isWindow && target->state.bitmap && gdi::IsMonochromeDevice(*target->state.bitmap)) return false;
    static const gdi::PixelFormat kBgr = gdi::PixelFormat::Bgr24();
    // The picture is only read; the view needs writable memory by type.
    gdi::PixelBuffer pixels(const_cast<std::uint8_t*>(image.pixels.data()), image.width, image.height,
                            static_cast<std::ptrdiff_t>(image.width) * 3, false, &kBgr);
    gdi::BlitSource source{pixels, false, 0};
    gdi::BlitOptions options;
    gdi::Painter(*target).Blit(source, dst.left, dst.top, w, h, src.left, src.top, w, h, options);
    return true;
}

RgbaImage ScaleImage(const RgbaImage& image, int width, int height) {
    RgbaImage out;
    if (width <= 0 || height <= 0 || image.width <= 0 || image.height <= 0) return out;
    // Sizes come from callers; a picture no bitmap could hold is not made.
    if (static_cast<std::size_t>(width) * static_cast<std::size_t>(height) > kMaxImagePixels) return out;
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        // Rounds down, in 64 bits so the product cannot overflow, and stays below image.height. 4
        // rows reduced to 2 take rows 0 and 2; 2 rows enlarged to 4 take 0, 0, 1, 1.
        const int sy = static_cast<int>(static_cast<long long>(y) * image.height / height);
        for (int x = 0; x < width; ++x) {
            const int sx = static_cast<int>(static_cast<long long>(x) * image.width / width);
            std::memcpy(out.pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4, image.Pixel(sx, sy), 4);
        }
    }
    return out;
}

HBITMAP CreateDibFromImage(const RgbaImage& image, int bits, COLORREF background) {
    if (image.width <= 0 || image.height <= 0 || (bits != 16 && bits != 24 && bits != 32)) return nullptr;
    // BITMAPINFO has room for only one colour entry, so this layout puts three masks directly
    // after the header, where BI_BITFIELDS expects them.
    struct {
        BITMAPINFOHEADER header;
        DWORD masks[3];
    } info;
    std::memset(&info, 0, sizeof info);
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = image.width;
    info.header.biHeight = image.height;
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(bits);
    info.header.biCompression = BI_RGB;
    if (bits == 16) {
        info.header.biCompression = BI_BITFIELDS;
        info.masks[0] = 0xF800, info.masks[1] = 0x07E0, info.masks[2] = 0x001F;
    }
    // Rows are padded to whole 32-bit units: 3 pixels at 24 bits are 72 bits, giving 12 bytes
    // instead of 9.
    const std::size_t stride = ((static_cast<std::size_t>(image.width) * bits + 31) / 32) * 4;
    info.header.biSizeImage = static_cast<DWORD>(stride * static_cast<std::size_t>(image.height));
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (!bitmap || !pixels) {
        if (bitmap) DeleteObject(bitmap);
        return nullptr;
    }
    auto* base = static_cast<std::uint8_t*>(pixels);
    for (int y = 0; y < image.height; ++y) {
        // The positive height makes the DIB bottom-up, so picture row 0 goes into the last row of
        // memory.
        std::uint8_t* row = base + stride * static_cast<std::size_t>(image.height - 1 - y);
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.Pixel(x, y);
            const std::uint8_t r = Blend(p[0], GetRValue(background), p[3]);
            const std::uint8_t g = Blend(p[1], GetGValue(background), p[3]);
            const std::uint8_t b = Blend(p[2], GetBValue(background), p[3]);
            if (bits == 16) {
                // Drops the low bits to fit 5-6-5: r 255, g 128, b 0 becomes 0xFC00, stored low
                // byte first as 00 FC.
                const std::uint16_t v = static_cast<std::uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
                row[x * 2] = static_cast<std::uint8_t>(v), row[x * 2 + 1] = static_cast<std::uint8_t>(v >> 8);
            } else {
                std::uint8_t* o = row + static_cast<std::size_t>(x) * (bits / 8);
                o[0] = b, o[1] = g, o[2] = r;
                // Alpha has already been mixed into the colours, so the fourth byte is left zero.
                if (bits == 32) o[3] = 0;
            }
        }
    }
    return bitmap;
}

HBITMAP CreateBitmapFromPackedDib(std::span<const std::uint8_t> dib) {
    auto image = DecodePackedDib(dib);  // checks every size below
    if (!image) return nullptr;
    const DWORD headerSize = dib[0] | dib[1] << 8 | dib[2] << 16 | static_cast<DWORD>(dib[3]) << 24;
    const int bits = PackedDibBitsPerPixel(dib);
    DWORD compression = 0, used = 0;
    if (headerSize >= 40) {
        std::memcpy(&compression, dib.data() + 16, 4);
        std::memcpy(&used, dib.data() + 32, 4);
    }
    // Only uncompressed DIBs with a header of at least 40 bytes are copied as they are; shorter
    // headers, 16 and 32 bits and other compressions are rebuilt at 24 bits from the decoded
    // picture.
    if (headerSize < 40 || compression != BI_RGB || (bits != 1 && bits != 4 && bits != 8 && bits != 24))
        return CreateDibFromImage(*image, 24);
    const DWORD full = bits <= 8 ? 1u << bits : 0;
    // A count of 0 stands for the full table: 16 entries at 4 bits. The upper limit keeps the copy
    // below within the 256 entries reserved.
    const DWORD colours = bits <= 8 ? (used == 0 || used > full ? full : used) : 0;
    std::vector<std::uint8_t> info(40 + 4 * 256, 0);
    std::memcpy(info.data(), dib.data(), 40);
    std::memcpy(info.data() + 40, dib.data() + headerSize, colours * 4);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    // A longer header is cut to its first 40 bytes, so the size must say 40 for the colour table
    // to be found right behind it.
    header->biSize = 40;
    header->biClrUsed = colours;
    const std::size_t stride = ((static_cast<std::size_t>(image->width) * bits + 31) / 32) * 4;
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (!bitmap || !pixels) {
        if (bitmap) DeleteObject(bitmap);
        return nullptr;
    }
    // Rows go over in stored order: the copied header keeps the sign of its height, so top-down
    // stays top-down.
    std::memcpy(pixels, dib.data() + headerSize + colours * 4, stride * static_cast<std::size_t>(image->height));
    return bitmap;
}

bool DrawImageOnto(HDC dc, const RECT& dst, const RECT& src, const RgbaImage& image, bool opaque) {
    // Sizes in wide arithmetic: the rectangles come from callers.
    const long long wideW = static_cast<long long>(dst.right) - dst.left, wideH = static_cast<long long>(dst.bottom) - dst.top;
    const long long wideSw = static_cast<long long>(src.right) - src.left, wideSh = static_cast<long long>(src.bottom) - src.top;
    if (wideW <= 0 || wideH <= 0 || wideSw <= 0 || wideSh <= 0) return true;
    if (src.left < 0 || src.top < 0 || src.right > image.width || src.bottom > image.height) return false;
    // Bounds the working bitmap, which is as large as dst however small the picture is.
    if (static_cast<std::size_t>(wideW) * static_cast<std::size_t>(wideH) > kMaxImagePixels) return false;
    const int w = static_cast<int>(wideW), h = static_cast<int>(wideH);
    const int sw = static_cast<int>(wideSw), sh = static_cast<int>(wideSh);
    if (opaque && sw == w && sh == h && CopyOpaqueImage(dc, dst, src, image)) return true;

    HDC memory = CreateCompatibleDC(dc);
    if (!memory) return false;
    std::uint8_t* bits = nullptr;
    HBITMAP work = CreateWorkDib(w, h, &bits);
    if (!work) {
        DeleteDC(memory);
        return false;
    }
    HGDIOBJ old = SelectObject(memory, work);
    // What the destination shows now, so that alpha composites over it.
    BitBlt(memory, 0, 0, w, h, dc, dst.left, dst.top, SRCCOPY);
    for (int y = 0; y < h; ++y) {
        const int sy = src.top + static_cast<int>(static_cast<long long>(y) * sh / h);
        std::uint8_t* row = bits + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 4;
        for (int x = 0; x < w; ++x) {
            // Nearest neighbour, rounding down: with src.left 10, sw 4 and w 8, x 5 reads column
            // 10 + 20 / 8 = 12.
            const int sx = src.left + static_cast<int>(static_cast<long long>(x) * sw / w);
            const std::uint8_t* p = image.Pixel(sx, sy);
            std::uint8_t* o = row + static_cast<std::size_t>(x) * 4;
            // The picture holds red first and the DIB blue first, so p[2] pairs with o[0]. The old
            // value of o is the destination's colour, fetched by the BitBlt above.
            o[0] = Blend(p[2], o[0], p[3]);
            o[1] = Blend(p[1], o[1], p[3]);
            o[2] = Blend(p[0], o[2], p[3]);
        }
    }
    const BOOL ok = BitBlt(dc, dst.left, dst.top, w, h, memory, 0, 0, SRCCOPY);
    // A bitmap should not be deleted while selected into a DC, hence the old one goes back first.
    SelectObject(memory, old);
    DeleteObject(work);
    DeleteDC(memory);
    return ok != FALSE;
}

}  // namespace platform
