// Stock objects and system colours, made on first use and never deleted.
#pragma once

#include <memory>

#include "platform/gdi/objects.h"

namespace platform::gdi {

std::shared_ptr<GdiObject> StockObject(int index);
std::shared_ptr<BrushObject> StockBrush(int index);
std::shared_ptr<PenObject> StockPen(int index);
std::shared_ptr<FontObject> StockFont(int index);
// The 1 x 1 monochrome bitmap that a new memory context holds.
std::shared_ptr<BitmapObject> DefaultBitmap();

// The system colour brush for a colour index (with or without the index flag).
std::shared_ptr<BrushObject> SysColorBrush(int index);
// A brush handle, or a system colour index + 1 as FillRect takes it.
std::shared_ptr<BrushObject> ResolveBrush(const void* handle);

}  // namespace platform::gdi
