/*
 * Serves ready-made brushes, pens, fonts and system colours, and creates solid brushes and pens
 * for programs. One table, built under the GDI lock on first use, owns the ready-made objects, and
 * later requests share them. The lookups by index return shared pointers, and the handle calls at
 * the end turn the same objects into handles. New brushes and pens skip the table: they are
 * registered directly, without the stock mark.
 */
#include <array>

#include "platform/base/lasterror.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/stock.h"

namespace platform::gdi {
namespace {

// Length of both the colour table and the brush table, which are indexed directly by COLOR_
// values. Too few colours in the initializer would still compile and leave the last entries 0,
// which is black.
constexpr int kSysColourCount = 29;

// The Pocket PC look: white windows and dialogs, grey buttons, blue highlight.
constexpr std::array<COLORREF, kSysColourCount> kSysColours = {
    RGB(192, 192, 192),  // COLOR_SCROLLBAR
    RGB(255, 255, 255),  // COLOR_BACKGROUND
    RGB(0, 51, 153),     // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(255, 255, 255),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
    RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(0, 51, 153),     // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(192, 192, 192),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(0, 0, 0),        // COLOR_3DDKSHADOW
    RGB(224, 224, 224),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(255, 255, 255),  // COLOR_STATIC
    RGB(0, 0, 0),        // COLOR_STATICTEXT
    RGB(0, 51, 153),     // COLOR_GRADIENTACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_GRADIENTINACTIVECAPTION
};

// Lets a flagged and a plain colour index reach the same entry. The range is left for callers to
// check.
int PlainIndex(int index) { return index & ~SYS_COLOR_INDEX_FLAG; }

// Sets the stock mark before registering, so the object never enters the registry without it.
template <typename T>
std::shared_ptr<T> MakeStock(std::shared_ptr<T> object) {
    object->stock = true;
    AddObject(object);
    return object;
}

std::shared_ptr<BrushObject> MakeBrush(UINT style, COLORREF colour) {
    auto b = std::make_shared<BrushObject>();
    b->style = style;
    b->colour = colour;
    return MakeStock(b);
}

std::shared_ptr<PenObject> MakePen(int style, COLORREF colour) {
    auto p = std::make_shared<PenObject>();
    p->style = style;
    p->colour = colour;
    return MakeStock(p);
}

// Leaves lfHeight unset: the point size is kept in stockPoints and turned into pixels by
// FontObject::Effective for the current DPI. The loop also copies the terminator, 7 units for
// "Tahoma".
std::shared_ptr<FontObject> MakeFont(int points) {
    auto f = std::make_shared<FontObject>();
    f->stockPoints = points;
    f->logFont.lfWeight = FW_NORMAL;
    f->logFont.lfCharSet = DEFAULT_CHARSET;
    const char16_t face[] = u"Tahoma";
    for (std::size_t i = 0; i < sizeof(face) / sizeof(face[0]); ++i) f->logFont.lfFaceName[i] = face[i];
    return MakeStock(f);
}

struct Stock {
    std::array<std::shared_ptr<GdiObject>, 18> objects;
    std::array<std::shared_ptr<BrushObject>, kSysColourCount> sysBrushes;
    std::shared_ptr<BitmapObject> defaultBitmap;
};

// Callers hold the GDI lock. The table is allocated once and never freed, so its objects survive
// static destruction at exit. Slots that get no object below stay null, and StockObject returns
// null for them just as for an index out of range.
Stock& TheStock() {
    static Stock* stock = [] {
        auto* s = new Stock;
        s->objects[WHITE_BRUSH] = MakeBrush(BS_SOLID, RGB(255, 255, 255));
        s->objects[LTGRAY_BRUSH] = MakeBrush(BS_SOLID, RGB(192, 192, 192));
        s->objects[GRAY_BRUSH] = MakeBrush(BS_SOLID, RGB(128, 128, 128));
        s->objects[DKGRAY_BRUSH] = MakeBrush(BS_SOLID, RGB(64, 64, 64));
        s->objects[BLACK_BRUSH] = MakeBrush(BS_SOLID, RGB(0, 0, 0));
        s->objects[NULL_BRUSH] = MakeBrush(BS_NULL, 0);
        s->objects[WHITE_PEN] = MakePen(PS_SOLID, RGB(255, 255, 255));
        s->objects[BLACK_PEN] = MakePen(PS_SOLID, RGB(0, 0, 0));
        s->objects[NULL_PEN] = MakePen(PS_NULL, 0);
        s->objects[SYSTEM_FONT] = MakeFont(9);
        s->objects[DEFAULT_GUI_FONT] = MakeFont(8);
        for (int i = 0; i < kSysColourCount; ++i) s->sysBrushes[i] = MakeBrush(BS_SOLID, kSysColours[i]);
        auto bitmap = std::make_shared<BitmapObject>();
        bitmap->width = bitmap->height = 1;
        bitmap->format = PixelFormat::Monochrome();
        // The single pixel needs one bit, but its row takes 2 bytes, within the 4 zeroed bytes of
        // storage. bits points into storage and is valid only while storage lives.
        bitmap->stride = 2;
        bitmap->storage.reset(new std::uint32_t[1]());
        bitmap->bits = reinterpret_cast<std::uint8_t*>(bitmap->storage.get());
        bitmap->reportedBitsPerPixel = 1;
        s->defaultBitmap = MakeStock(bitmap);
        return s;
    }();
    return *stock;
}

}  // namespace

std::shared_ptr<GdiObject> StockObject(int index) {
    GdiGuard guard(GdiLock());
    if (index < 0 || index >= static_cast<int>(TheStock().objects.size())) return nullptr;
    return TheStock().objects[static_cast<std::size_t>(index)];
}

// Checks the kind before the static cast, so the index of a pen or font gives null here. StockPen
// and StockFont keep the same rule for their kinds.
std::shared_ptr<BrushObject> StockBrush(int index) {
    auto o = StockObject(index);
    return o && o->Kind() == ObjectKind::Brush ? std::static_pointer_cast<BrushObject>(o) : nullptr;
}

std::shared_ptr<PenObject> StockPen(int index) {
    auto o = StockObject(index);
    return o && o->Kind() == ObjectKind::Pen ? std::static_pointer_cast<PenObject>(o) : nullptr;
}

std::shared_ptr<FontObject> StockFont(int index) {
    auto o = StockObject(index);
    return o && o->Kind() == ObjectKind::Font ? std::static_pointer_cast<FontObject>(o) : nullptr;
}

std::shared_ptr<BitmapObject> DefaultBitmap() {
    GdiGuard guard(GdiLock());
    return TheStock().defaultBitmap;
}

std::shared_ptr<BrushObject> SysColorBrush(int index) {
    int i = PlainIndex(index);
    if (i < 0 || i >= kSysColourCount) return nullptr;
    GdiGuard guard(GdiLock());
    return TheStock().sysBrushes[static_cast<std::size_t>(i)];
}

// Tells an index from a handle by value alone: 1 to 29, once the flag is cleared, means system
// colour value - 1, so 6 gives index 5, COLOR_WINDOW. Index 0 is passed as 1, which keeps it apart
// from null. Real handles must therefore stay out of that range.
std::shared_ptr<BrushObject> ResolveBrush(const void* handle) {
    UINT_PTR value = reinterpret_cast<UINT_PTR>(handle);
    UINT_PTR plain = value & ~static_cast<UINT_PTR>(SYS_COLOR_INDEX_FLAG);
    if (plain >= 1 && plain <= kSysColourCount) return SysColorBrush(static_cast<int>(plain - 1));
    return Find<BrushObject>(handle);
}

}  // namespace platform::gdi

using namespace platform::gdi;

HGDIOBJ GetStockObject(int index) {
    // StockObject takes the same lock again, so this relies on a lock that its owning thread can
    // re-enter.
    GdiGuard guard(GdiLock());
    auto o = StockObject(index);
    if (!o) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return ToHandle<HGDIOBJ>(o->Handle());
}

DWORD GetSysColor(int index) {
    int i = PlainIndex(index);
    // A bad index returns 0 without setting an error, which a caller can't tell from black.
    if (i < 0 || i >= kSysColourCount) return 0;
    return kSysColours[static_cast<std::size_t>(i)];
}

HBRUSH GetSysColorBrush(int index) {
    auto b = SysColorBrush(index);
    if (!b) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return ToHandle<HBRUSH>(b->Handle());
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    auto b = std::make_shared<BrushObject>();
    // Keeps the three colour bytes and drops the top byte of the COLORREF.
    b->colour = colour & 0x00FFFFFFu;
    return ToHandle<HBRUSH>(AddObject(b));
}

HPEN CreatePen(int style, int width, COLORREF colour) {
    if (style != PS_SOLID && style != PS_DASH && style != PS_NULL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto p = std::make_shared<PenObject>();
    p->style = style;
    // Widths of 0 and below become 1, so a pen made here is at least one unit wide.
    p->width = width < 1 ? 1 : width;
    p->colour = colour & 0x00FFFFFFu;
    return ToHandle<HPEN>(AddObject(p));
}
