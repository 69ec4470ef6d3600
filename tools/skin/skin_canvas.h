// Plain pixel buffers the skin builder draws into, and their PNG output.
// Colours are 0xRRGGBB; drawing blends by coverage so edges are smooth,
// except where a colour must be exact (the key-map panel, transparency).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace skintool {

struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB, rows top to bottom

    Canvas() = default;
    Canvas(int w, int h, std::uint32_t fill) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    std::uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    void Set(int x, int y, std::uint32_t c) { pixels[static_cast<size_t>(y) * width + x] = c; }
};

struct RectF {
    double left, top, right, bottom;
};

std::uint32_t Mix(std::uint32_t a, std::uint32_t b, double t);  // t = 0 gives a

// Exact fill, no blending: for the key-map panel and transparent areas.
void FillExact(Canvas& canvas, int left, int top, int right, int bottom, std::uint32_t colour);

// A rounded rectangle filled with a vertical gradient, blended by coverage.
void FillRoundRect(Canvas& canvas, const RectF& r, double radius, std::uint32_t topColour,
                   std::uint32_t bottomColour);

// The union of rounded rectangles filled with a vertical gradient over
// their bounding box: the caps of keys made of several parts.
void FillRoundRects(Canvas& canvas, const std::vector<RectF>& rects, double radius, std::uint32_t topColour,
                    std::uint32_t bottomColour);

// Blends colour by a coverage value (0..1) at one pixel.
void Blend(Canvas& canvas, int x, int y, std::uint32_t colour, double coverage);

// A thick line segment with round ends.
struct Segment {
    double x0, y0, x1, y1;
};
void StrokeSegments(Canvas& canvas, const std::vector<Segment>& segments, double thickness, std::uint32_t colour);

// Copies source into canvas at (x, y).
void Paste(Canvas& canvas, const Canvas& source, int x, int y);

// Writes an 8-bit RGB PNG; returns false with a reason.
bool WritePngFile(const Canvas& canvas, const std::string& path, std::string& error);
bool EncodePng(const Canvas& canvas, std::vector<unsigned char>& out, std::string& error);

}  // namespace skintool

namespace skintool {
// Decodes PNG bytes to RGB pixels; false with a reason for damaged input.
bool DecodePng(const unsigned char* bytes, size_t size, Canvas& canvas, std::string& error);
}  // namespace skintool
