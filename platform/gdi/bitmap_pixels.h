// Turning decoded pictures into GDI bitmaps, and drawing them with their
// alpha onto a device context.
#pragma once

#include <span>

#include "platform/gdi/rgba_image.h"
#include "platform/base/types.h"

namespace platform {

// A bottom-up DIB section of width x height at bits per pixel (16 as RGB
// 5-6-5, 24, 32) holding the picture; pixels with alpha are composited over
// background. Null when the bitmap cannot be made.
HBITMAP CreateDibFromImage(const RgbaImage& image, int bits, COLORREF background = 0);

// A DIB section holding a packed DIB (a bitmap resource): 1, 4, 8 and 24
// bits keep their depth and colour table, other depths become 24 bits.
// Null when the DIB is damaged.
HBITMAP CreateBitmapFromPackedDib(std::span<const std::uint8_t> dib);

// Draws the part src (pixels of the picture) of the picture stretched onto
// dst of the device context, compositing alpha over what dst shows. A
// picture known to be opaque, drawn at its own size, is copied straight
// into the context's pixels.
bool DrawImageOnto(HDC dc, const RECT& dst, const RECT& src, const RgbaImage& image, bool opaque = false);

// Copies the part src of an opaque picture onto dst of the device context,
// both of one size, straight into its pixels. False when the sizes differ
// or the context cannot take it that way (the caller then draws it with
// DrawImageOnto).
bool CopyBgrImageOnto(HDC dc, const RECT& dst, const RECT& src, const BgrImage& image);
// A picture scaled to width x height by nearest neighbour; an empty one when
// that size holds more than kMaxImagePixels.
RgbaImage ScaleImage(const RgbaImage& image, int width, int height);

}  // namespace platform
