// A rectangle filled, or framed, in one colour: what every plain-looking
// piece of the device's own user interface paints with (controls, message
// boxes, the handheld's task bar and menus).
#pragma once

#include "platform/gdi/gdi.h"

namespace platform::gdi {

void FillSolid(HDC dc, const RECT& r, COLORREF colour);
// A frame of width pixels inside r.
void FrameSolid(HDC dc, const RECT& r, COLORREF colour, int width);

}  // namespace platform::gdi
