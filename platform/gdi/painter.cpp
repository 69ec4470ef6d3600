/*
 * Paints into one pixel buffer on behalf of a device context: solid and raster-operation fills,
 * single pixels, stretched blits and blended coverage masks. A Painter keeps its target, a
 * translation and a stack of clip lists; the lists are in target coordinates, while callers give
 * rectangles in the context's coordinates. Each primitive shifts its rectangle, cuts it against
 * the top clip list and then touches only the pieces that remain, which is what keeps raw row
 * access inside the buffer. Blit picks among a run copier, a column-table copier and a general
 * loop that converts and combines pixel by pixel.
 */
#include "platform/gdi/painter.h"

#include <cstring>
#include <utility>

#include "platform/gdi/objects.h"
#include "platform/gdi/rects.h"

namespace platform::gdi {

// Bit k of rop is the result for one combination of p, s and d, so p stands for 0xF0, s for 0xCC
// and d for 0xAA. The listed cases are shortcuts for what the loop below would also compute.
// Inversions set bits above the pixel's depth, so callers must mask the result with the target's
// raw mask.
std::uint32_t ApplyRop(std::uint8_t rop, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
    switch (rop) {
        case 0xCC: return s;
        case 0x66: return s ^ d;
        case 0x88: return s & d;
        case 0xEE: return s | d;
        case 0xF0: return p;
        case 0x55: return ~d;
        case 0x00: return 0;
        case 0xFF: return 0xFFFFFFFFu;
        case 0x33: return ~s;
        case 0x5A: return p ^ d;
        case 0x44: return s & ~d;
        case 0x11: return ~(s | d);
        case 0xC0: return p & s;
        case 0xBB: return ~s | d;
        case 0xAA: return d;
        default: break;
    }
    // Any other operation from its truth table: bit k of the index is the
    // result for pattern bit k>>2, source bit k>>1 and destination bit k.
    std::uint32_t result = 0;
    // Each set bit adds the term that is 1 just where p, s and d match k. For 0xB8 the bits 3, 4,
    // 5 and 7 are set: 3 and 7 together give s & d, 4 and 5 give p & ~s, so the source chooses
    // between destination and pattern.
    for (int k = 0; k < 8; ++k) {
        if (!((rop >> k) & 1)) continue;
        std::uint32_t term = ((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
        result |= term;
    }
    return result;
}

// The bottom clip list is cut to the target's bounds here, and later lists can only be narrower.
// The drawing loops rely on this, as they do no bounds check of their own on the target. An empty
// target gets an empty list, so every primitive returns early.
Painter::Painter(PixelBuffer target, POINT translation, std::vector<RECT> clip)
    : target_(target), translation_(translation) {
    RECT bounds{0, 0, target_.Width(), target_.Height()};
    clip_.push_back(target_.Empty() ? std::vector<RECT>{} : IntersectAll(clip, bounds));
}

// Target, origin and clip are taken once, so a later change to the context does not reach a
// painter that already exists.
Painter::Painter(const DcObject& dc) : Painter(dc.Target(), dc.origin, dc.DeviceClip()) {}

// The new list is cut from the current top, so nested clips only ever narrow. Each call needs its
// own PopClip to bring the previous list back.
void Painter::PushClip(const RECT& rect) {
    RECT device = HeldOffset(rect, translation_.x, translation_.y);
    clip_.push_back(IntersectAll(clip_.back(), device));
}

RECT Painter::ClipBounds() const {
    return Offset(Bounds(clip_.back()), -translation_.x, -translation_.y);
}

void Painter::PopClip() {
    // The bottom list stays even after one pop too many, because every primitive calls
    // clip_.back() and that needs a non-empty stack.
    if (clip_.size() > 1) clip_.pop_back();
}

// The pieces returned are already in target coordinates and can be used directly as rows and
// columns; adding the translation again would shift them twice.
std::vector<RECT> Painter::Visible(const RECT& rect) const {
    if (IsEmpty(rect)) return {};
    return IntersectAll(clip_.back(), HeldOffset(rect, translation_.x, translation_.y));
}

void Painter::FillRect(const RECT& rect, std::uint32_t colour) {
    std::vector<RECT> pieces = Visible(rect);
    if (pieces.empty()) return;
    // The colour is encoded once for the whole fill, since it is the same raw value for every
    // pixel.
    std::uint32_t raw = target_.Encode(colour);
    const int bits = target_.Format().bitsPerPixel;
    for (const RECT& r : pieces)
        for (LONG y = r.top; y < r.bottom; ++y) {
            // Whole rows of 32 and 24 bits are written directly.
            if (bits == 32) {
                // The host is little-endian, as the pixel layout is; the
                // memory may be the caller's and unaligned.
                std::uint8_t* p = target_.Row(y) + static_cast<std::ptrdiff_t>(r.left) * 4;
                for (LONG x = r.left; x < r.right; ++x, p += 4) std::memcpy(p, &raw, 4);
            } else if (bits == 24) {
                // The low byte of the raw value goes first. A pixel takes exactly three bytes, so
                // a four-byte copy as above would spill into the next pixel.
                std::uint8_t* p = target_.Row(y) + static_cast<std::ptrdiff_t>(r.left) * 3;
                for (LONG x = r.left; x < r.right; ++x, p += 3)
                    p[0] = static_cast<std::uint8_t>(raw), p[1] = static_cast<std::uint8_t>(raw >> 8),
                    p[2] = static_cast<std::uint8_t>(raw >> 16);
            } else {
                for (LONG x = r.left; x < r.right; ++x) target_.WriteRaw(x, y, raw);
            }
        }
}

// Combines the pattern with what is already there. The operation works on raw values, so on an
// indexed target it combines palette indices, not colours. There is no source here: an operation
// that reads one sees zero bits.
void Painter::FillRectRop(const RECT& rect, std::uint8_t rop, std::uint32_t pattern) {
    // 0xF0 is the plain pattern, which needs no read of the destination.
    if (rop == 0xF0) return FillRect(rect, pattern);
    std::vector<RECT> pieces = Visible(rect);
    if (pieces.empty()) return;
    std::uint32_t p = target_.Encode(pattern), mask = target_.Format().RawMask();
    for (const RECT& r : pieces)
        for (LONG y = r.top; y < r.bottom; ++y)
            for (LONG x = r.left; x < r.right; ++x)
                target_.WriteRaw(x, y, ApplyRop(rop, p, 0, target_.ReadRaw(x, y)) & mask);
}

void Painter::Plot(int x, int y, std::uint32_t colour) {
    // The far edges are computed in long long, because x + 1 would overflow an int at its largest
    // value.
    FillRect(HeldRect(x, y, static_cast<long long>(x) + 1, static_cast<long long>(y) + 1), colour);
}

// A pixel that is clipped away or off the target gives nullopt, which callers can tell apart from
// black.
std::optional<std::uint32_t> Painter::ReadColour(int x, int y) const {
    const std::vector<RECT> pixel = Visible(HeldRect(x, y, static_cast<long long>(x) + 1, static_cast<long long>(y) + 1));
    if (pixel.empty()) return std::nullopt;
    return target_.ReadColour(pixel.front().left, pixel.front().top);
}

namespace {

// Tells whether raw values can move between two formats unchanged. Indexed pixels are palette
// indices, so the palettes must be equal too; 24-bit pixels have one fixed byte order, so their
// masks are not compared.
bool SameFormat(const PixelFormat& a, const PixelFormat& b) {
    if (a.bitsPerPixel != b.bitsPerPixel) return false;
    if (a.Indexed()) return a.palette == b.palette;
    if (a.bitsPerPixel == 24) return true;
    return a.red.mask == b.red.mask && a.green.mask == b.green.mask && a.blue.mask == b.blue.mask;
}

// Source raw value -> destination raw value, following the rules of
// monochrome device bitmaps.
struct Converter {
    const BlitSource& source;
    const PixelBuffer& target;
    const BlitOptions& options;
    bool identical;
    std::uint32_t monoZero, monoOne;

    Converter(const BlitSource& s, const PixelBuffer& t, const BlitOptions& o)
        : source(s), target(t), options(o), identical(!s.pixels.Empty() && SameFormat(s.pixels.Format(), t.Format())) {
        monoZero = t.Encode(o.textColour);
        monoOne = t.Encode(o.backgroundColour);
        // Between two monochrome bitmaps the bits pass through as they are, even if the palettes
        // differ; the context colours play no part.
        if (s.monochrome && o.destinationMonochrome) identical = true;
    }

    // The order of the tests matters: equal formats first, then a monochrome source, whose 0 bits
    // become the text colour and 1 bits the background colour.
    std::uint32_t operator()(std::uint32_t raw) const {
        if (identical) return raw;
        if (source.monochrome) return raw ? monoOne : monoZero;
        std::uint32_t colour = source.pixels.Decode(raw);
        // Only pixels of the source context's background colour become 1. With a white background,
        // white gives 1 and every other colour gives 0.
        if (options.destinationMonochrome) return colour == (source.backgroundColour & 0xFFFFFFu) ? 1u : 0u;
        return target.Encode(colour);
    }
};

// 24-bit and standard 32-bit pixels hold the colour itself.
bool Direct(const PixelFormat& f) {
    return f.bitsPerPixel == 24 ||
           (f.bitsPerPixel == 32 && f.red.mask == 0xFF0000u && f.green.mask == 0xFF00u && f.blue.mask == 0xFFu);
}

// 32-bit pixels in red, green, blue byte order: decoded pictures.
bool Swapped(const PixelFormat& f) {
    return f.bitsPerPixel == 32 && f.red.mask == 0xFFu && f.green.mask == 0xFF00u && f.blue.mask == 0xFF0000u;
}

// The common copy of the keyboard's panels, without per-pixel conversions.
// Swap reads a source whose bytes run red, green, blue.
template <int SourceBits, int TargetBits, bool Swap = false>
void CopyRow(const std::uint8_t* from, std::uint8_t* to, const int* columns, LONG count, int sourceWidth,
             bool keyed, std::uint32_t key) {
    constexpr int sb = SourceBits / 8, tb = TargetBits / 8;
    for (LONG i = 0; i < count; ++i) {
        int sx = columns[i];
        if (sx < 0 || sx >= sourceWidth) continue;
        const std::uint8_t* p = from + sx * sb;
        // Either byte order ends up as 0x00RRGGBB, which is also the form the key must have. The
        // fourth byte of a 32-bit source is ignored, and a 32-bit target gets 0 there.
        std::uint32_t c = Swap ? (p[2] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[0]} << 16))
                               : (p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16));
        if (keyed && c == key) continue;
        std::uint8_t* q = to + i * tb;
        q[0] = static_cast<std::uint8_t>(c);
        q[1] = static_cast<std::uint8_t>(c >> 8);
        q[2] = static_cast<std::uint8_t>(c >> 16);
        if constexpr (tb == 4) q[3] = 0;
    }
}

using RowCopier = void (*)(const std::uint8_t*, std::uint8_t*, const int*, LONG, int, bool, std::uint32_t);

// The same for a run of source pixels side by side (a blit at its own
// width): no column table and no bounds to look up per pixel.
template <int SourceBits, int TargetBits, bool Swap = false>
void CopyRun(const std::uint8_t* from, std::uint8_t* to, LONG count, bool keyed, std::uint32_t key) {
    constexpr int sb = SourceBits / 8, tb = TargetBits / 8;
    for (LONG i = 0; i < count; ++i, from += sb, to += tb) {
        const std::uint8_t b0 = Swap ? from[2] : from[0], b1 = from[1], b2 = Swap ? from[0] : from[2];
        if (keyed && (b0 | (std::uint32_t{b1} << 8) | (std::uint32_t{b2} << 16)) == key) continue;
        to[0] = b0;
        to[1] = b1;
        to[2] = b2;
        if constexpr (tb == 4) to[3] = 0;
    }
}

using RunCopier = void (*)(const std::uint8_t*, std::uint8_t*, LONG, bool, std::uint32_t);

// Returns null when no direct copy fits, and Blit then takes a slower path. Red-first order is
// accepted only as a source; as a target it has no copier.
RunCopier FastRunCopier(const PixelFormat& source, const PixelFormat& target) {
    if (Swapped(source) && Direct(target))
        return target.bitsPerPixel == 24 ? CopyRun<32, 24, true> : CopyRun<32, 32, true>;
    if (!Direct(source) || !Direct(target)) return nullptr;
    if (source.bitsPerPixel == 24) return target.bitsPerPixel == 24 ? CopyRun<24, 24> : CopyRun<24, 32>;
    return target.bitsPerPixel == 24 ? CopyRun<32, 24> : CopyRun<32, 32>;
}

// Covers the same format pairs as FastRunCopier, so a blit that cannot use the run for some piece
// can still take this one.
RowCopier FastCopier(const PixelFormat& source, const PixelFormat& target) {
    if (Swapped(source) && Direct(target))
        return target.bitsPerPixel == 24 ? CopyRow<32, 24, true> : CopyRow<32, 32, true>;
    if (!Direct(source) || !Direct(target)) return nullptr;
    if (source.bitsPerPixel == 24) return target.bitsPerPixel == 24 ? CopyRow<24, 24> : CopyRow<24, 32>;
    return target.bitsPerPixel == 24 ? CopyRow<32, 24> : CopyRow<32, 32>;
}

}  // namespace

void Painter::Blit(const BlitSource& source, long long x, long long y, long long w, long long h, long long xs,
                   long long ys, long long ws, long long hs, const BlitOptions& options) {
    // Wide arithmetic throughout: callers may pass any int, and sums of
    // coordinates, sizes and origins must not wrap.
    bool flipX = false, flipY = false;
    // Negative sizes are turned into positive ones with a mirror flag: x = 10, w = -4 becomes x =
    // 6, w = 4, mirrored. If both the target and source widths are negative, the two flips cancel
    // out.
    if (w < 0) { x += w; w = -w; flipX = !flipX; }
    if (h < 0) { y += h; h = -h; flipY = !flipY; }
    if (ws < 0) { xs += ws; ws = -ws; flipX = !flipX; }
    if (hs < 0) { ys += hs; hs = -hs; flipY = !flipY; }
    if (w == 0 || h == 0 || ws == 0 || hs == 0) return;
    std::vector<RECT> pieces = IntersectAll(clip_.back(), HeldRect(x + translation_.x, y + translation_.y,
                                                                  x + w + translation_.x, y + h + translation_.y));
    if (pieces.empty()) return;

    // A blit within one bitmap reads from a copy, so that overlapping
    // rectangles move as a whole.
    PixelBuffer src = source.pixels;
    std::vector<std::uint8_t> copy;
    // The same address for row 0 is taken as the sign that source and target are one bitmap.
    if (!src.Empty() && src.Row(0) == target_.Row(0)) {
        int rows = src.Height();
        // In a bottom-up bitmap the last row has the lowest address, so the copy starts from
        // whichever end comes first in memory.
        std::uint8_t* first = src.Row(0) < src.Row(rows - 1) ? src.Row(0) : src.Row(rows - 1);
        std::ptrdiff_t stride = rows > 1 ? (src.Row(1) - src.Row(0)) : 0;
        std::ptrdiff_t absStride = stride < 0 ? -stride : stride;
        // The last row counts only its pixel bytes, since its padding need not exist. Three rows
        // of three 24-bit pixels with a stride of 12 give 12 * 2 + 9 = 33 bytes.
        std::size_t bytes = static_cast<std::size_t>(absStride) * (rows - 1) +
                            (static_cast<std::size_t>(src.Width()) * src.Format().bitsPerPixel + 7) / 8;
        copy.assign(first, first + bytes);
        src = PixelBuffer(copy.data(), src.Width(), rows, absStride, stride < 0, &source.pixels.Format());
    }
    // Built around src rather than the caller's source, so that conversions decode from the copy
    // when one was made.
    BlitSource local{src, source.monochrome, source.backgroundColour};
    Converter convert(local, target_, options);
    std::uint32_t pattern = target_.Encode(options.pattern), mask = target_.Format().RawMask();
    bool readsSource = RopUsesSource(options.rop);
    const long long originX = x + translation_.x, originY = y + translation_.y;
    RowCopier fast = nullptr;
    RunCopier run = nullptr;
    // The fast copiers neither combine with the target nor know the monochrome rules, so only a
    // plain source copy between other bitmaps may use them.
    if (options.rop == 0xCC && !source.monochrome && !options.destinationMonochrome && !src.Empty()) {
        fast = FastCopier(src.Format(), target_.Format());
        // At its own width and unflipped, each row's columns lie side by side.
        if (ws == w && !flipX) run = FastRunCopier(src.Format(), target_.Format());
    }
    const int sourceBytes = src.Empty() ? 0 : src.Format().bitsPerPixel / 8;

    for (const RECT& r : pieces) {
        std::vector<int> columns(static_cast<std::size_t>(r.right - r.left));
        // Source columns outside the source are -1: those pixels are left alone.
        for (LONG dx = r.left; dx < r.right; ++dx) {
            // Counts from the unclipped left edge, so a piece in the middle of the blit still
            // samples the right columns. Stretching 2 source columns over 4 gives 0, 0, 1, 1, and
            // mirrored 1, 1, 0, 0.
            long long i = dx - originX;
            if (flipX) i = w - 1 - i;
            const long long sx = xs + i * ws / w;
            columns[static_cast<std::size_t>(dx - r.left)] = sx >= 0 && sx < src.Width() ? static_cast<int>(sx) : -1;
        }
        for (LONG dy = r.top; dy < r.bottom; ++dy) {
            long long j = dy - originY;
            if (flipY) j = h - 1 - j;
            const long long wideSy = ys + j * hs / h;
            // A row outside the source is left alone, but only if the operation reads the source.
            // Otherwise the row must still be painted, and sy goes unused.
            if (readsSource && (wideSy < 0 || wideSy >= src.Height())) continue;
            const int sy = static_cast<int>(wideSy);
            // Without stretching the columns are consecutive, so if the first and last lie in the
            // source, all between do too. A piece that hangs over an edge goes to the column-table
            // copier instead.
            if (run && columns.front() >= 0 && columns.back() >= 0) {
                run(src.Row(sy) + static_cast<std::ptrdiff_t>(columns.front()) * sourceBytes,
                    target_.Row(dy) + r.left * (target_.Format().bitsPerPixel / 8), r.right - r.left,
                    options.transparent.has_value(), options.transparent.value_or(0));
                continue;
            }
            if (fast) {
                fast(src.Row(sy), target_.Row(dy) + r.left * (target_.Format().bitsPerPixel / 8), columns.data(),
                     r.right - r.left, src.Width(), options.transparent.has_value(),
                     options.transparent.value_or(0));
                continue;
            }
            for (LONG dx = r.left; dx < r.right; ++dx) {
                std::uint32_t s = 0;
                if (readsSource) {
                    int sx = columns[static_cast<std::size_t>(dx - r.left)];
                    if (sx < 0 || sx >= src.Width()) continue;
                    std::uint32_t raw = src.ReadRaw(sx, sy);
                    // The key is compared as a decoded colour and before conversion, so it refers
                    // to the source's colours whatever the target's format is.
                    if (options.transparent && src.Decode(raw) == *options.transparent) continue;
                    s = convert(raw);
                }
                // A plain copy skips the read of the target. The mask drops bits beyond the
                // pixel's depth that an inversion has set.
                std::uint32_t out = options.rop == 0xCC ? s : ApplyRop(options.rop, pattern, s, target_.ReadRaw(dx, dy));
                target_.WriteRaw(dx, dy, out & mask);
            }
        }
    }
}

void Painter::DrawCoverage(int x, int y, int w, int h, const std::uint8_t* coverage, int pitch,
                           std::uint32_t colour) {
    std::vector<RECT> pieces = Visible(RECT{x, y, x + w, y + h});
    if (pieces.empty()) return;
    const bool indexed = target_.Format().Indexed();
    const std::uint32_t full = target_.Encode(colour);
    const std::uint32_t cr = colour >> 16, cg = (colour >> 8) & 0xFF, cb = colour & 0xFF;
    // The mask's origin in target coordinates. Rows and columns of the mask are counted from here,
    // not from the clipped piece, so a glyph cut at its left edge starts further into its line.
    const LONG ox = x + translation_.x, oy = y + translation_.y;
    for (const RECT& r : pieces) {
        for (LONG dy = r.top; dy < r.bottom; ++dy) {
            const std::uint8_t* line = coverage + static_cast<std::ptrdiff_t>(dy - oy) * pitch;
            for (LONG dx = r.left; dx < r.right; ++dx) {
                std::uint32_t a = line[dx - ox];
                if (a == 0) continue;
                // A palette target cannot hold blended shades, so coverage of 128 or more paints
                // the full colour and less paints nothing. Full coverage needs no blend on any
                // target.
                if (a == 255 || indexed) {
                    if (a >= 128) target_.WriteRaw(dx, dy, full);
                    continue;
                }
                std::uint32_t d = target_.ReadColour(dx, dy);
                std::uint32_t na = 255 - a;
                // Adding 127 before the division rounds to the nearest value. White at coverage
                // 128 over black gives (255 * 128 + 127) / 255 = 128. The colour's top byte must
                // be zero, because cr is taken without a mask.
                std::uint32_t rr = (cr * a + (d >> 16) * na + 127) / 255;
                std::uint32_t gg = (cg * a + ((d >> 8) & 0xFF) * na + 127) / 255;
                std::uint32_t bb = (cb * a + (d & 0xFF) * na + 127) / 255;
                target_.WriteRaw(dx, dy, target_.Encode((rr << 16) | (gg << 8) | bb));
            }
        }
    }
}

}  // namespace platform::gdi
