/*
 * Draws shapes into a Canvas and moves canvases to and from PNG. The shape fillers measure, for
 * each pixel centre, the signed distance to the shape, turn it into a coverage from 0 to 1 and
 * hand that to Blend, which mixes the colour into what is already there. Drawing order therefore
 * matters. FillExact and Paste bypass the mixing and store colours unchanged. WritePngFile builds
 * on EncodePng, and DecodePng goes the other way.
 */
#include "tools/skin/skin_canvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/gdi/png_encoder.h"

namespace skintool {

namespace {

int Channel(std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// Signed distance from a point to a rounded rectangle (negative inside).
double RoundRectDistance(const RectF& r, double radius, double px, double py) {
    // Measures to an inner rectangle shrunk by the radius, then subtracts the radius to round the
    // corners. For a 10 x 10 rectangle at the origin with radius 2, the centre (0.5, 0.5) has qx =
    // qy = 1.5, so the distance is 2.12 - 2 = 0.12, just outside the arc.
    double cx = (r.left + r.right) / 2;
    double cy = (r.top + r.bottom) / 2;
    double hx = (r.right - r.left) / 2 - radius;
    double hy = (r.bottom - r.top) / 2 - radius;
    double qx = std::fabs(px - cx) - hx;
    double qy = std::fabs(py - cy) - hy;
    double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

double SegmentDistance(const Segment& s, double px, double py) {
    double dx = s.x1 - s.x0;
    double dy = s.y1 - s.y0;
    double len2 = dx * dx + dy * dy;
    // Projects the point onto the line; clamping t to the ends is what makes them round. A segment
    // of zero length keeps t at 0 and draws as a dot, without dividing by zero.
    double t = len2 > 0 ? ((px - s.x0) * dx + (py - s.y0) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (s.x0 + t * dx), py - (s.y0 + t * dy));
}

}  // namespace

std::uint32_t Mix(std::uint32_t a, std::uint32_t b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    std::uint32_t out = 0;
    // Each channel is mixed and rounded by itself: 0 and 255 at t = 0.5 give 127.5, stored as 128.
    // Bits above the low 24 are dropped.
    for (int shift : {0, 8, 16}) {
        double v = Channel(a, shift) * (1 - t) + Channel(b, shift) * t;
        out |= static_cast<std::uint32_t>(std::lround(v)) << shift;
    }
    return out;
}

void FillExact(Canvas& canvas, int left, int top, int right, int bottom, std::uint32_t colour) {
    // Clipped first, because Set does no bounds check; right and bottom are exclusive.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, canvas.width);
    bottom = std::min(bottom, canvas.height);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) canvas.Set(x, y, colour);
}

void Blend(Canvas& canvas, int x, int y, std::uint32_t colour, double coverage) {
    // Shapes may reach past the canvas; this test keeps their outer pixels away from the unchecked
    // At and Set.
    if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height || coverage <= 0) return;
    canvas.Set(x, y, Mix(canvas.At(x, y), colour, coverage));
}

void FillRoundRect(Canvas& canvas, const RectF& r, double radius, std::uint32_t topColour,
                   std::uint32_t bottomColour) {
    // A radius over half the shorter side would make the inner half sizes in RoundRectDistance
    // negative. A 10 x 4 rectangle with radius 5 gets radius 2.
    radius = std::min({radius, (r.right - r.left) / 2, (r.bottom - r.top) / 2});
    int x0 = static_cast<int>(std::floor(r.left));
    int x1 = static_cast<int>(std::ceil(r.right));
    int y0 = static_cast<int>(std::floor(r.top));
    int y1 = static_cast<int>(std::ceil(r.bottom));
    // At least 1, so that a flat rectangle does not divide by zero in the gradient.
    double span = std::max(r.bottom - r.top, 1.0);
    for (int y = y0; y < y1; ++y) {
        std::uint32_t colour = Mix(topColour, bottomColour, (y + 0.5 - r.top) / span);
        for (int x = x0; x < x1; ++x) {
            double d = RoundRectDistance(r, radius, x + 0.5, y + 0.5);
            // An edge through the pixel centre (d = 0) gives half coverage; half a pixel further
            // in gives full coverage, half a pixel further out none.
            Blend(canvas, x, y, colour, std::clamp(0.5 - d, 0.0, 1.0));
        }
    }
}

void FillRoundRects(Canvas& canvas, const std::vector<RectF>& rects, double radius, std::uint32_t topColour,
                    std::uint32_t bottomColour) {
    if (rects.empty()) return;
    RectF box = rects[0];
    for (const RectF& r : rects) {
        box.left = std::min(box.left, r.left);
        box.top = std::min(box.top, r.top);
        box.right = std::max(box.right, r.right);
        box.bottom = std::max(box.bottom, r.bottom);
    }
    double span = std::max(box.bottom - box.top, 1.0);
    for (int y = static_cast<int>(std::floor(box.top)); y < static_cast<int>(std::ceil(box.bottom)); ++y) {
        std::uint32_t colour = Mix(topColour, bottomColour, (y + 0.5 - box.top) / span);
        for (int x = static_cast<int>(std::floor(box.left)); x < static_cast<int>(std::ceil(box.right)); ++x) {
            double d = 1e9;
            // The smallest distance to any part is the distance used for the union, so each pixel
            // is blended once. Filling the parts one after another would blend their shared edges
            // twice and leave seams.
            for (const RectF& r : rects) {
                double rr = std::min({radius, (r.right - r.left) / 2, (r.bottom - r.top) / 2});
                // Empty parts are skipped; if all are empty, d stays at 1e9 and nothing is drawn.
                if (r.right > r.left && r.bottom > r.top) d = std::min(d, RoundRectDistance(r, rr, x + 0.5, y + 0.5));
            }
            Blend(canvas, x, y, colour, std::clamp(0.5 - d, 0.0, 1.0));
        }
    }
}

void StrokeSegments(Canvas& canvas, const std::vector<Segment>& segments, double thickness, std::uint32_t colour) {
    if (segments.empty()) return;
    double half = thickness / 2;
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    for (const Segment& s : segments) {
        minX = std::min({minX, s.x0, s.x1});
        maxX = std::max({maxX, s.x0, s.x1});
        minY = std::min({minY, s.y0, s.y1});
        maxY = std::max({maxY, s.y0, s.y1});
    }
    // The smooth edge reaches half a pixel beyond the half thickness, so the box is widened by one
    // more pixel to hold it.
    int x0 = static_cast<int>(std::floor(minX - half - 1));
    int x1 = static_cast<int>(std::ceil(maxX + half + 1));
    int y0 = static_cast<int>(std::floor(minY - half - 1));
    int y1 = static_cast<int>(std::ceil(maxY + half + 1));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            double d = 1e9;
            for (const Segment& s : segments) d = std::min(d, SegmentDistance(s, x + 0.5, y + 0.5));
            // With thickness 2, coverage is full up to 0.5 from the centre line and fades to
            // nothing at 1.5. Taking the nearest segment keeps joints from being blended twice.
            Blend(canvas, x, y, colour, std::clamp(half + 0.5 - d, 0.0, 1.0));
        }
    }
}

void Paste(Canvas& canvas, const Canvas& source, int x, int y) {
    for (int row = 0; row < source.height; ++row)
        for (int col = 0; col < source.width; ++col) {
            int tx = x + col;
            int ty = y + row;
            // The parts of source that fall outside canvas are dropped, so x and y may be
            // negative.
            if (tx >= 0 && ty >= 0 && tx < canvas.width && ty < canvas.height) canvas.Set(tx, ty, source.At(col, row));
        }
}

bool EncodePng(const Canvas& canvas, std::vector<unsigned char>& out, std::string& error) {
    out.clear();
    platform::PngLayout layout = platform::RgbPngLayout(canvas.width, canvas.height, canvas.pixels);
    // Shipped skins are small on the device: the best compression.
    layout.compressionLevel = 9;
    auto bytes = platform::EncodePng(layout);
    if (!bytes) {
        error = "PNG encoding failed";
        return false;
    }
    out = std::move(*bytes);
    return true;
}

bool WritePngFile(const Canvas& canvas, const std::string& path, std::string& error) {
    std::vector<unsigned char> bytes;
    // Encoding comes before opening, so a failed encoding leaves an existing file untouched.
    if (!EncodePng(canvas, bytes, error)) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot create the file";
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that it runs even after a short write; it also flushes, so its result
    // can reveal a write error that fwrite did not.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) error = "cannot write the file";
    return ok;
}

}  // namespace skintool

namespace skintool {

bool DecodePng(const unsigned char* bytes, size_t size, Canvas& canvas, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size)) {
        error = image.message[0] ? image.message : "not a PNG image";
        png_image_free(&image);
        return false;
    }
    // Checked before the pixel buffer is allocated; at the limit of 8192 x 8192 that buffer takes
    // 201,326,592 bytes.
    if (image.width == 0 || image.height == 0 || image.width > 8192 || image.height > 8192) {
        error = "image size " + std::to_string(image.width) + " x " + std::to_string(image.height) + " is not usable";
        png_image_free(&image);
        return false;
    }
    // Makes libpng convert any colour type to three bytes per pixel, packed without row padding
    // because the stride passed below is 0.
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        error = image.message[0] ? image.message : "damaged PNG image";
        png_image_free(&image);
        return false;
    }
    // The canvas is replaced only once decoding has succeeded, so on failure the caller's pixels
    // stay as they were. Bytes 12 34 56 (hex) become 0x123456.
    canvas = Canvas(static_cast<int>(image.width), static_cast<int>(image.height), 0);
    for (size_t i = 0; i < canvas.pixels.size(); ++i)
        canvas.pixels[i] = (static_cast<std::uint32_t>(rgb[i * 3]) << 16) |
                           (static_cast<std::uint32_t>(rgb[i * 3 + 1]) << 8) | rgb[i * 3 + 2];
    return true;
}

}  // namespace skintool
