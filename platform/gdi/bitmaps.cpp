// Bitmaps: compatible with the screen, DIB sections, plain bitmaps and
// bitmaps over the caller's memory. A DIB keeps its pixels exactly as the
// platform lays them out, so the bits a program reads are the bits painted.
#include <cstring>
#include <new>

#include "platform/base/lasterror.h"
#include "platform/device/device.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"

namespace platform::gdi {
namespace {

constexpr long kMaxSide = 32767;
// Needed besides kMaxSide, since two permitted sides can still multiply to about 4 GB at 32 bits.
// 8192 x 8192 at 32 bits is exactly this limit and passes.
constexpr std::size_t kMaxBytes = std::size_t{256} << 20;

// Copies the bytes out, so p need not be aligned for a DWORD.
std::uint32_t ReadDword(const BYTE* p) {
    DWORD v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Entries are 0xRRGGBB and their position is the pixel value, so index 9 is pure red.
std::vector<std::uint32_t> VgaPalette() {
    return {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
            0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
}

// Reads the index as three bits of red, three of green and two of blue, each stretched to 0..255.
// Index 0x25 has red 1, green 1 and blue 1, giving 36, 36 and 85, so 0x242455.
std::vector<std::uint32_t> Palette332() {
    std::vector<std::uint32_t> p(256);
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t r = ((i >> 5) & 7) * 255 / 7, g = ((i >> 2) & 7) * 255 / 7, b = (i & 3) * 255 / 3;
        p[i] = (r << 16) | (g << 8) | b;
    }
    return p;
}

// Each mask must be non-zero, share no bit with another and fit in the pixel. The 32-bit limit is
// written out because shifting a 32-bit value by 32 is undefined.
bool ValidMasks(std::uint32_t r, std::uint32_t g, std::uint32_t b, int bits) {
    std::uint32_t limit = bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1u);
    return r && g && b && !(r & g) && !(r & b) && !(g & b) && ((r | g | b) & ~limit) == 0;
}

bool ValidSize(long width, long height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide;
}

// Zeroed, four-byte aligned pixel memory for the bitmap; false when too big.
bool Allocate(BitmapObject& b) {
    std::size_t bytes = static_cast<std::size_t>(b.stride) * static_cast<std::size_t>(b.height);
    if (bytes == 0 || bytes > kMaxBytes) return false;
    // Rounds up to whole 32-bit words, so 6 bytes of pixels take 2 words. The array is owned by
    // storage; bits is only a view into it and must not outlive it.
    b.storage.reset(new (std::nothrow) std::uint32_t[(bytes + 3) / 4]());
    if (!b.storage) return false;
    b.bits = reinterpret_cast<std::uint8_t*>(b.storage.get());
    return true;
}

HBITMAP Fail(DWORD error) {
    SetLastError(error);
    return nullptr;
}

// Run before DibFromInfo, which reads the header without checking the pointer. A negative height
// marks a top-down DIB, so its magnitude is what gets tested; zero is refused.
bool ValidInfo(const BITMAPINFO* info) {
    if (!info || info->bmiHeader.biSize < 40) return false;
    long h = info->bmiHeader.biHeight;
    return ValidSize(info->bmiHeader.biWidth, h < 0 ? -h : h);
}

// Fills in everything but the pixels: the caller must either allocate them or point bits at
// existing memory. A stride of 0 asks for the standard DIB row length. Null means the depth,
// compression or masks are not supported.
std::shared_ptr<BitmapObject> DibFromInfo(const BITMAPINFO* info, std::ptrdiff_t stride) {
    auto b = std::make_shared<BitmapObject>();
    if (!FormatFromInfo(info, b->format, b->bitfields)) return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    b->width = h.biWidth;
    b->height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    b->bottomUp = h.biHeight > 0;
    b->stride = stride > 0 ? stride : DibStride(b->width, h.biBitCount);
    b->reportedBitsPerPixel = h.biBitCount;
    b->dib = true;
    b->header = h;
    // The stored header is normalised to the plain 40-byte form, and its image size is computed
    // from the stride in use, whatever the caller's header said.
    b->header.biSize = sizeof(BITMAPINFOHEADER);
    b->header.biSizeImage = static_cast<DWORD>(b->stride * b->height);
    return b;
}

}  // namespace

// The pixel format that a BITMAPINFO describes; colour tables and masks
// follow the header.
bool FormatFromInfo(const BITMAPINFO* info, PixelFormat& format, DWORD masks[3]) {
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const BYTE* base = reinterpret_cast<const BYTE*>(info);
    int bits = h.biBitCount;
    // The masks stay zero for palette and 24-bit formats; only the 16 and 32-bit cases fill them.
    masks[0] = masks[1] = masks[2] = 0;
    switch (bits) {
        case 1:
        case 4:
        case 8: {
            if (h.biCompression != BI_RGB) return false;
            std::size_t entries = std::size_t{1} << bits;
            // A count of zero or one beyond the depth's range means the full table. At 8 bits, 16
            // reads 16 entries while 0 or 300 reads 256, so the caller's memory must hold that
            // many after the header.
            if (h.biClrUsed != 0 && h.biClrUsed < entries) entries = h.biClrUsed;
            std::vector<std::uint32_t> colours(entries);
            for (std::size_t i = 0; i < entries; ++i) {
                // The table starts biSize bytes in, so longer headers are skipped whole.
                const BYTE* q = base + h.biSize + 4 * i;  // blue, green, red, reserved
                colours[i] = (std::uint32_t{q[2]} << 16) | (std::uint32_t{q[1]} << 8) | q[0];
            }
            format = PixelFormat::WithPalette(bits, std::move(colours));
            return true;
        }
        case 16:
        case 32: {
            // Uncompressed pixels have fixed layouts: 5-5-5 with the top bit unused at 16 bits,
            // and 8-8-8 with the top byte unused at 32.
            if (h.biCompression == BI_RGB) {
                if (bits == 16) {
                    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
                } else {
                    masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
                }
            } else if (h.biCompression == BI_BITFIELDS) {
                // The three masks come right after the 40-byte header.
                for (int i = 0; i < 3; ++i) masks[i] = ReadDword(base + 40 + 4 * i);
                if (!ValidMasks(masks[0], masks[1], masks[2], bits)) return false;
            } else {
                return false;
            }
            format = bits == 16 ? PixelFormat::Rgb16(masks[0], masks[1], masks[2])
                                : PixelFormat::Rgb32(masks[0], masks[1], masks[2]);
            return true;
        }
        case 24:
            if (h.biCompression != BI_RGB) return false;
            format = PixelFormat::Bgr24();
            return true;
        default:
            return false;
    }
}

// A one-bit DIB is excluded, so selecting one into a memory context does not make
// CreateCompatibleBitmap produce monochrome bitmaps.
bool IsMonochromeDevice(const BitmapObject& b) { return !b.dib && b.format.bitsPerPixel == 1; }

}  // namespace platform::gdi

using namespace platform::gdi;

// A null handle is accepted and gives a colour bitmap; a handle that names no context gives null.
HBITMAP CreateCompatibleBitmap(HDC handle, int width, int height) {
    GdiGuard guard(GdiLock());
    std::shared_ptr<DcObject> dc;
    if (handle && !(dc = FindDc(handle))) return nullptr;
    if (!ValidSize(width, height)) return Fail(ERROR_INVALID_PARAMETER);
    auto b = std::make_shared<BitmapObject>();
    b->width = width;
    b->height = height;
    // A memory context that holds a monochrome bitmap makes monochrome ones.
    if (dc && !dc->isWindow && dc->state.bitmap && IsMonochromeDevice(*dc->state.bitmap)) {
        b->format = PixelFormat::Monochrome();
        // Rows are padded to two bytes here: 17 pixels give (17 + 15) / 16 = 2 words, so 4 bytes.
        b->stride = ((static_cast<std::ptrdiff_t>(width) + 15) / 16) * 2;
        b->reportedBitsPerPixel = 1;
    } else {
        b->format = PixelFormat::Rgb32();
        b->stride = static_cast<std::ptrdiff_t>(width) * 4;
        // Pixels are stored at 32 bits whatever the device's depth; the depth from the device
        // profile is only recorded for reporting, so stride must not be derived from it.
        b->reportedBitsPerPixel = platform::Device::Current().profile().bitsPerPixel;
    }
    if (!Allocate(*b)) return Fail(ERROR_NOT_ENOUGH_MEMORY);
    return ToHandle<HBITMAP>(AddObject(b));
}

HBITMAP CreateDIBSection(HDC handle, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset) {
    GdiGuard guard(GdiLock());
    // Cleared before any check, so each failing return leaves the caller with a null pointer.
    if (bits) *bits = nullptr;
    if (handle && !FindDc(handle)) return nullptr;
    if (usage != DIB_RGB_COLORS || section != nullptr || offset != 0) return Fail(ERROR_NOT_SUPPORTED);
    if (!ValidInfo(info)) return Fail(ERROR_INVALID_PARAMETER);
    auto b = DibFromInfo(info, 0);
    if (!b) return Fail(ERROR_INVALID_PARAMETER);
    if (!Allocate(*b)) return Fail(ERROR_NOT_ENOUGH_MEMORY);
    // Points into the bitmap's own storage, so the caller may write pixels through it only while
    // the bitmap exists.
    if (bits) *bits = b->bits;
    return ToHandle<HBITMAP>(AddObject(b));
}

// Wraps the caller's memory without copying: storage stays empty, so the bitmap never frees bits,
// and the caller must keep them alive as long as the bitmap is used. The byte limit in Allocate
// does not apply here. A stride of 0 selects the standard DIB row length.
HBITMAP CreateBitmapFromPointer(const BITMAPINFO* info, int stride, void* bits) {
    GdiGuard guard(GdiLock());
    if (!ValidInfo(info) || !bits || stride < 0) return Fail(ERROR_INVALID_PARAMETER);
    auto b = DibFromInfo(info, stride);
    // Compares in bits so that depths below 8 work too. Ten 24-bit pixels need 240 bits: a stride
    // of 30 passes and 29 is refused.
    if (!b || static_cast<std::size_t>(b->stride) * 8 < static_cast<std::size_t>(b->width) * b->format.bitsPerPixel)
        return Fail(ERROR_INVALID_PARAMETER);
    b->bits = static_cast<std::uint8_t*>(bits);
    return ToHandle<HBITMAP>(AddObject(b));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    GdiGuard guard(GdiLock());
    if (!ValidSize(width, height) || planes != 1) return Fail(ERROR_INVALID_PARAMETER);
    auto b = std::make_shared<BitmapObject>();
    switch (bitsPerPixel) {
        case 1: b->format = PixelFormat::Monochrome(); break;
        case 4: b->format = PixelFormat::WithPalette(4, VgaPalette()); break;
        case 8: b->format = PixelFormat::WithPalette(8, Palette332()); break;
        // Plain 16-bit bitmaps are 5-6-5, unlike an uncompressed 16-bit DIB, which is 5-5-5.
        case 16: b->format = PixelFormat::Rgb16(0xF800, 0x07E0, 0x001F); break;
        case 24: b->format = PixelFormat::Bgr24(); break;
        case 32: b->format = PixelFormat::Rgb32(); break;
        default: return Fail(ERROR_INVALID_PARAMETER);
    }
    b->width = width;
    b->height = height;
    // Rows of plain bitmaps are padded to two bytes, top row first.
    b->stride = ((static_cast<std::ptrdiff_t>(width) * bitsPerPixel + 15) / 16) * 2;
    b->reportedBitsPerPixel = static_cast<int>(bitsPerPixel);
    if (!Allocate(*b)) return Fail(ERROR_NOT_ENOUGH_MEMORY);
    // The caller's rows must carry the same two-byte padding, as stride * height bytes are read in
    // one go. With null bits the pixels stay zero from Allocate.
    if (bits) std::memcpy(b->bits, bits, static_cast<std::size_t>(b->stride) * height);
    return ToHandle<HBITMAP>(AddObject(b));
}

namespace platform {

// Copies under the GDI lock, turning each pixel into a colour through the bitmap's own format, so
// the result does not depend on its depth, palette or row order. A handle that is not a bitmap
// gives a default Surface.
Surface SnapshotBitmap(HBITMAP handle) {
    GdiGuard guard(GdiLock());
    auto b = Find<BitmapObject>(handle);
    if (!b) return Surface();
    Surface s(b->width, b->height);
    PixelBuffer view = b->View();
    for (int y = 0; y < b->height; ++y) {
        std::uint32_t* row = s.Row(y);
        for (int x = 0; x < b->width; ++x) row[x] = view.ReadColour(x, y);
    }
    return s;
}

}  // namespace platform
