// The painter under the GDI calls: bound to one pixel target, with the
// translation of its device context and a stack of clip rectangle lists.
// Every primitive translates, clips, and returns early if nothing is left.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/gdi/pixel_buffer.h"

namespace platform::gdi {

struct DcObject;

// How source pixels become destination pixels in a blit.
struct BlitSource {
    PixelBuffer pixels;
    bool monochrome = false;            // a 1-bit device bitmap: bits meet the context colours
    std::uint32_t backgroundColour = 0;  // of the source context (colour -> monochrome)
};

struct BlitOptions {
    std::uint8_t rop = 0xCC;                  // ternary raster operation index
    std::uint32_t pattern = 0;                // brush colour
    std::optional<std::uint32_t> transparent;  // source colour left out
    bool destinationMonochrome = false;
    std::uint32_t textColour = 0;        // destination context: monochrome 0 bits
    std::uint32_t backgroundColour = 0;  // destination context: monochrome 1 bits
};

class Painter {
public:
    Painter(PixelBuffer target, POINT translation, std::vector<RECT> clip);
    explicit Painter(const DcObject& dc);

    const PixelBuffer& Target() const { return target_; }
    bool NothingVisible() const { return clip_.back().empty(); }
    // The box around everything paintable, in the context's coordinates.
    RECT ClipBounds() const;

    // Narrows the clip to a rectangle in the context's coordinates.
    void PushClip(const RECT& rect);
    void PopClip();

    void FillRect(const RECT& rect, std::uint32_t colour);
    void FillRectRop(const RECT& rect, std::uint8_t rop, std::uint32_t pattern);
    void Plot(int x, int y, std::uint32_t colour);
    std::optional<std::uint32_t> ReadColour(int x, int y) const;
    // Copies (x, y, w, h) from the source rectangle, stretching when the sizes
    // differ (nearest neighbour; negative sizes mirror).
    void Blit(const BlitSource& source, long long x, long long y, long long w, long long h, long long xs, long long ys,
              long long ws, long long hs, const BlitOptions& options);
    // Blends colour through an 8-bit coverage mask whose top left is (x, y).
    void DrawCoverage(int x, int y, int w, int h, const std::uint8_t* coverage, int pitch, std::uint32_t colour);

private:
    // The visible parts of a rectangle given in the context's coordinates.
    std::vector<RECT> Visible(const RECT& rect) const;

    PixelBuffer target_;
    POINT translation_;
    std::vector<std::vector<RECT>> clip_;
};

std::uint32_t ApplyRop(std::uint8_t rop, std::uint32_t p, std::uint32_t s, std::uint32_t d);
// Whether the raster operation reads the source, or the pattern.
inline bool RopUsesSource(std::uint8_t rop) { return ((rop >> 2) & 0x33) != (rop & 0x33); }
inline bool RopUsesPattern(std::uint8_t rop) { return ((rop >> 4) & 0x0F) != (rop & 0x0F); }

}  // namespace platform::gdi
