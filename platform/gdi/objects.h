// The kinds of GDI objects behind the handles.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/gdi_records.h"
#include "platform/gdi/object_table.h"
#include "platform/gdi/pixel_buffer.h"
#include "platform/gdi/surface.h"

namespace platform::gdi {

class FontInstance;

// A bitmap owns its pixels, or paints into memory the caller owns. Bitmaps
// compatible with the screen keep 32-bit pixels but report the device depth.
struct BitmapObject : GdiObject {
    static constexpr ObjectKind kKind = ObjectKind::Bitmap;
    BitmapObject() : GdiObject(kKind) {}

    int width = 0;
    int height = 0;
    bool bottomUp = false;
    std::ptrdiff_t stride = 0;
    PixelFormat format;
    std::unique_ptr<std::uint32_t[]> storage;
    std::uint8_t* bits = nullptr;

    int reportedBitsPerPixel = 32;  // bmBitsPixel
    bool dib = false;               // DIB section or bitmap over caller memory
    BITMAPINFOHEADER header{};      // as created, for DIBSECTION
    DWORD bitfields[3] = {0, 0, 0};
    DWORD ownerDc = 0;  // the device context it is selected into

    PixelBuffer View() const { return PixelBuffer(bits, width, height, stride, bottomUp, &format); }
};

struct BrushObject : GdiObject {
    static constexpr ObjectKind kKind = ObjectKind::Brush;
    BrushObject() : GdiObject(kKind) {}
    UINT style = BS_SOLID;
    COLORREF colour = 0;
};

struct PenObject : GdiObject {
    static constexpr ObjectKind kKind = ObjectKind::Pen;
    PenObject() : GdiObject(kKind) {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF colour = 0;
};

struct FontObject : GdiObject {
    static constexpr ObjectKind kKind = ObjectKind::Font;
    FontObject() : GdiObject(kKind) {}
    LOGFONTW logFont{};
    // Stock fonts follow the device's dots per inch: their size in points.
    int stockPoints = 0;
    LOGFONTW Effective() const;
    // The resolved face at the size asked for; found on first use.
    std::shared_ptr<FontInstance> Instance();

private:
    std::shared_ptr<FontInstance> instance_;
    LONG instanceHeight_ = 0;
};

struct RegionObject : GdiObject {
    static constexpr ObjectKind kKind = ObjectKind::Region;
    RegionObject() : GdiObject(kKind) {}
    std::vector<RECT> rects;  // disjoint, none empty
};

// What SaveDC saves and RestoreDC brings back.
struct DcState {
    std::shared_ptr<BitmapObject> bitmap;
    std::shared_ptr<BrushObject> brush;
    std::shared_ptr<PenObject> pen;
    std::shared_ptr<FontObject> font;
    COLORREF textColour = 0x000000;
    COLORREF bkColour = 0xFFFFFF;
    int bkMode = OPAQUE;
    UINT textAlign = 0;  // TA_LEFT | TA_TOP
    POINT position{0, 0};
    bool hasClip = false;
    std::vector<RECT> clip;  // in the context's coordinates, when hasClip
};

struct DcObject : GdiObject {
    static constexpr ObjectKind kKind = ObjectKind::Dc;
    DcObject() : GdiObject(kKind) {}
    ~DcObject() override;

    bool isWindow = false;
    HWND window = nullptr;
    std::shared_ptr<Surface> surface;  // window contexts
    POINT origin{0, 0};                // where (0, 0) lies on the target
    std::vector<RECT> windowClip;      // target coordinates
    DcState state;
    std::vector<DcState> saved;

    PixelBuffer Target() const;
    // The rectangles that may be painted, in target coordinates.
    std::vector<RECT> DeviceClip() const;
};

// A 1-bit device bitmap: its bits meet the text and background colours of
// the contexts it is copied between.
bool IsMonochromeDevice(const BitmapObject& bitmap);

// The pixel format that a BITMAPINFO describes (colour table or masks after
// the header); false for what the platform does not support.
bool FormatFromInfo(const BITMAPINFO* info, PixelFormat& format, DWORD masks[3]);

// Selection counting for the objects a state holds.
void HoldState(DcState& state, DWORD dc);
void ReleaseState(DcState& state);

std::shared_ptr<DcObject> FindDc(const void* handle);

}  // namespace platform::gdi
