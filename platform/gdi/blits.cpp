// BitBlt, StretchBlt, PatBlt and TransparentImage.
#include <utility>

#include "platform/base/lasterror.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/painter.h"
#include "platform/gdi/rects.h"

using namespace platform::gdi;

namespace {

// Gives callers an error exit in one statement. In StretchDIBits the FALSE becomes 0, the same
// value that function returns for a bad context.
BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

BlitOptions OptionsFor(const DcObject& dst, DWORD rop) {
    BlitOptions o;
    // Bits 16 to 23 select the raster operation, so SRCCOPY, 0x00CC0020, becomes 0xCC.
    o.rop = static_cast<std::uint8_t>((rop >> 16) & 0xFFu);
    const BrushObject* brush = dst.state.brush.get();
    o.pattern = brush ? ColourFromColorRef(brush->colour) : 0;
    // A window context counts as colour whatever its state holds. The bitmap is tested for null
    // before it is dereferenced.
    o.destinationMonochrome = !dst.isWindow && dst.state.bitmap && IsMonochromeDevice(*dst.state.bitmap);
    o.textColour = ColourFromColorRef(dst.state.textColour);
    o.backgroundColour = ColourFromColorRef(dst.state.bkColour);
    return o;
}

// The pixels of a source context, shifted so that its coordinates apply.
struct Source {
    BlitSource blit;
    POINT origin{0, 0};
};

// Fails when the context has no pixels, as a window context without a surface, and Blit reports
// that as ERROR_INVALID_PARAMETER. The origin is kept beside the pixels because source coordinates
// arrive in the context's own system.
bool SourceFromDc(const DcObject& dc, Source& out) {
    out.blit.pixels = dc.Target();
    out.blit.monochrome = !dc.isWindow && dc.state.bitmap && IsMonochromeDevice(*dc.state.bitmap);
    out.blit.backgroundColour = ColourFromColorRef(dc.state.bkColour);
    out.origin = dc.origin;
    return !out.blit.pixels.Empty();
}

// Takes no lock itself, so the caller must hold GdiLock until it returns. The source handle is
// untyped because it may name a context or a bitmap.
BOOL Blit(HDC dstHandle, int x, int y, int w, int h, const void* srcHandle, int xs, int ys, int ws, int hs,
          DWORD rop, std::optional<COLORREF> transparent) {
    auto dst = FindDc(dstHandle);
    if (!dst) return FALSE;
    BlitOptions options = OptionsFor(*dst, rop);
    if (transparent) options.transparent = ColourFromColorRef(*transparent & 0x00FFFFFFu);
    Source source;
    // An operation that ignores the source skips the lookup, so a null or stale source handle is
    // accepted there and source stays at its defaults.
    if (RopUsesSource(options.rop)) {
        auto object = FindObject(srcHandle);
        if (!object) return Fail(ERROR_INVALID_HANDLE);
        if (object->Kind() == ObjectKind::Dc) {
            if (!SourceFromDc(static_cast<const DcObject&>(*object), source)) return Fail(ERROR_INVALID_PARAMETER);
        } else if (object->Kind() == ObjectKind::Bitmap) {
            const auto& bitmap = static_cast<const BitmapObject&>(*object);
            source.blit.pixels = bitmap.View();
            source.blit.monochrome = IsMonochromeDevice(bitmap);
            // A bare bitmap comes without a context, so the background colour of the destination
            // stands in.
            source.blit.backgroundColour = options.backgroundColour;
        } else {
            return Fail(ERROR_INVALID_HANDLE);
        }
    }
    Painter painter(*dst);
    // The sum is made in 64 bits: a source x near the int limit plus a window origin would
    // overflow an int.
    painter.Blit(source.blit, x, y, w, h, static_cast<long long>(xs) + source.origin.x,
                 static_cast<long long>(ys) + source.origin.y, ws, hs, options);
    return TRUE;
}

}  // namespace

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
    GdiGuard guard(GdiLock());
    return Blit(dst, x, y, width, height, src, xSrc, ySrc, width, height, rop, std::nullopt);
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int widthSrc,
                int heightSrc, DWORD rop) {
    GdiGuard guard(GdiLock());
    return Blit(dst, x, y, width, height, src, xSrc, ySrc, widthSrc, heightSrc, rop, std::nullopt);
}

BOOL PatBlt(HDC dstHandle, int x, int y, int width, int height, DWORD rop) {
    GdiGuard guard(GdiLock());
    auto dst = FindDc(dstHandle);
    if (!dst) return FALSE;
    BlitOptions options = OptionsFor(*dst, rop);
    if (RopUsesSource(options.rop)) return Fail(ERROR_INVALID_PARAMETER);
    // Edges are 64 bits wide so that x + width cannot overflow. A negative extent reaches back
    // from the start: x 10 and width -4 give 10 and 6, swapped to 6 and 10.
    long long left = x, top = y, right = left + width, bottom = top + height;
    if (width < 0) std::swap(left, right);
    if (height < 0) std::swap(top, bottom);
    Painter(*dst).FillRectRop(HeldRect(left, top, right, bottom), options.rop, options.pattern);
    return TRUE;
}

BOOL TransparentImage(HDC dst, int x, int y, int width, int height, HANDLE src, int xSrc, int ySrc, int widthSrc,
                      int heightSrc, COLORREF transparent) {
    GdiGuard guard(GdiLock());
    // The context is looked up first so that a bad handle reports ERROR_INVALID_HANDLE even when
    // the extents are wrong too. An empty destination passes, an empty source does not.
    if (width < 0 || height < 0 || widthSrc <= 0 || heightSrc <= 0) {
        if (!FindDc(dst)) return FALSE;
        return Fail(ERROR_INVALID_PARAMETER);
    }
    return Blit(dst, x, y, width, height, src, xSrc, ySrc, widthSrc, heightSrc, SRCCOPY, transparent);
}

BOOL TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int widthSrc,
                    int heightSrc, UINT transparent) {
    return TransparentImage(dst, x, y, width, height, src, xSrc, ySrc, widthSrc, heightSrc, transparent);
}

int StretchDIBits(HDC dstHandle, int x, int y, int width, int height, int xSrc, int ySrc, int widthSrc,
                  int heightSrc, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
    GdiGuard guard(GdiLock());
    auto dst = FindDc(dstHandle);
    if (!dst) return 0;
    // The header is read only once both pointers are known to be non-null, so the order of the
    // tests matters. The limits on biHeight also keep the negation below from overflowing.
    if (!bits || !info || usage != DIB_RGB_COLORS || info->bmiHeader.biSize < 40 || info->bmiHeader.biWidth <= 0 ||
        info->bmiHeader.biHeight == 0 || info->bmiHeader.biWidth > 32767 || info->bmiHeader.biHeight > 32767 ||
        info->bmiHeader.biHeight < -32767)
        return Fail(ERROR_INVALID_PARAMETER);
    PixelFormat format;
    DWORD masks[3];
    if (!FormatFromInfo(info, format, masks)) return Fail(ERROR_INVALID_PARAMETER);
    const BITMAPINFOHEADER& h = info->bmiHeader;
    int rows = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    bool bottomUp = h.biHeight > 0;
    // The pixels are only read; the view needs writable memory by type.
    PixelBuffer pixels(const_cast<std::uint8_t*>(static_cast<const std::uint8_t*>(bits)), h.biWidth, rows,
                       DibStride(h.biWidth, h.biBitCount), bottomUp, &format);
    BlitOptions options = OptionsFor(*dst, rop);
    BlitSource source{pixels, false, options.backgroundColour};
    // In a bottom-up bitmap ySrc counts from the lowest row, while the blit counts from the top.
    // With 100 rows, ySrc 10 and heightSrc 20 the band starts at 100 - 10 - 20 = 70.
    long long top = bottomUp ? static_cast<long long>(rows) - ySrc - heightSrc : ySrc;
    Painter(*dst).Blit(source, x, y, width, height, xSrc, top, widthSrc, heightSrc, options);
    return height < 0 ? -height : height;
}
