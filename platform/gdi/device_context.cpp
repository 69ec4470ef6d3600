// Memory and window device contexts, selection, saved states, colours and
// the capabilities of the device.
#include "platform/base/lasterror.h"
#include "platform/device/device.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/rects.h"
#include "platform/gdi/stock.h"

namespace platform::gdi {
namespace {

// Counts one more state that refers to the object. A bitmap that is not stock also records its
// context, which SelectObject checks before lending it to another; stock bitmaps may sit in many
// contexts at once and get no owner.
void Hold(GdiObject* o, DWORD dc) {
    if (!o) return;
    ++o->selections;
    if (o->Kind() == ObjectKind::Bitmap && !o->stock) static_cast<BitmapObject*>(o)->ownerDc = dc;
}

// Undoes one Hold. The owner is cleared only with the last hold, because a saved state of the same
// context may still refer to the bitmap.
void Release(GdiObject* o) {
    if (!o || o->selections == 0) return;
    if (--o->selections == 0 && o->Kind() == ObjectKind::Bitmap) static_cast<BitmapObject*>(o)->ownerDc = 0;
}

// The objects are not held yet. The caller registers the context first and then calls HoldState
// with the new handle. Window contexts get no bitmap, since their pixels come from the surface.
DcState NewState(bool memory) {
    DcState s;
    if (memory) s.bitmap = DefaultBitmap();
    s.brush = StockBrush(WHITE_BRUSH);
    s.pen = StockPen(BLACK_PEN);
    s.font = StockFont(SYSTEM_FONT);
    return s;
}

// Puts an object into a state slot and returns the handle of the one it replaces. The new object
// is held before the old is released: when both are the same bitmap its count goes 1, 2, 1 and its
// owner survives, where the other order would pass through 0 and clear it. The old handle is read
// before the slot drops its reference.
template <typename T>
HGDIOBJ Swap(std::shared_ptr<T>& slot, std::shared_ptr<T> object, DWORD dc) {
    Hold(object.get(), dc);
    DWORD previous = slot ? slot->Handle() : 0;
    Release(slot.get());
    slot = std::move(object);
    return ToHandle<HGDIOBJ>(previous);
}

}  // namespace

// Each state, live or saved, carries its own set of holds, so every HoldState needs one matching
// ReleaseState.
void HoldState(DcState& state, DWORD dc) {
    Hold(state.bitmap.get(), dc);
    Hold(state.brush.get(), dc);
    Hold(state.pen.get(), dc);
    Hold(state.font.get(), dc);
}

void ReleaseState(DcState& state) {
    Release(state.bitmap.get());
    Release(state.brush.get());
    Release(state.pen.get());
    Release(state.font.get());
}

// Saved states that were never restored still carry holds. Without their release a bitmap in one
// of them would stay busy for other contexts.
DcObject::~DcObject() {
    ReleaseState(state);
    for (DcState& s : saved) ReleaseState(s);
}

PixelBuffer DcObject::Target() const {
    if (isWindow) return surface ? PixelBuffer::Over(*surface) : PixelBuffer();
    return state.bitmap ? state.bitmap->View() : PixelBuffer();
}

// Works out the effective clip in device coordinates on each call. The program's rectangles are
// stored in logical coordinates, so they are shifted by the origin here, then intersected with the
// target bounds and, for a window, with its own clip. Intersection is what keeps a program from
// painting outside its window.
std::vector<RECT> DcObject::DeviceClip() const {
    PixelBuffer target = Target();
    RECT bounds{0, 0, target.Width(), target.Height()};
    std::vector<RECT> clip = isWindow ? IntersectAll(windowClip, bounds) : std::vector<RECT>{bounds};
    if (!state.hasClip) return clip;
    std::vector<RECT> app;
    for (const RECT& r : state.clip) app.push_back(HeldOffset(r, origin.x, origin.y));
    return IntersectLists(clip, app);
}

// Sets the error itself, so callers only have to return their own failure value. Code that wants
// no error for a wrong handle uses Find directly.
std::shared_ptr<DcObject> FindDc(const void* handle) {
    auto dc = Find<DcObject>(handle);
    if (!dc) SetLastError(ERROR_INVALID_HANDLE);
    return dc;
}

}  // namespace platform::gdi

using namespace platform::gdi;

namespace platform {

int DeviceDpi() {
    const Profile& p = Device::Current().profile();
    // Both conditions are needed for 192: a 480 by 640 screen with 32-pixel small icons gives 192,
    // the same screen with 16-pixel ones gives 96.
    bool highResolution = p.screenWidth >= 480 || p.screenHeight >= 480;
    // A high-resolution screen that keeps 16-pixel small icons draws at the
    // low-resolution metrics, pixel doubled.
    return highResolution && p.smallIconWidth >= 32 ? 192 : 96;
}

// Without a surface (a window not shown yet) the context measures text but
// paints nothing.
HDC CreateWindowDC(HWND window, std::shared_ptr<Surface> surface, POINT origin, std::vector<RECT> clip) {
    GdiGuard guard(GdiLock());
    auto dc = std::make_shared<DcObject>();
    dc->isWindow = true;
    dc->window = window;
    dc->surface = std::move(surface);
    dc->origin = origin;
    dc->windowClip = std::move(clip);
    dc->state = NewState(false);
    // The handle exists only after AddObject, and HoldState needs it to mark the owner, so this
    // order is fixed.
    DWORD value = AddObject(dc);
    HoldState(dc->state, value);
    return ToHandle<HDC>(value);
}

void DestroyWindowDC(HDC handle) {
    GdiGuard guard(GdiLock());
    auto dc = Find<DcObject>(handle);
    // Handles of memory contexts are left alone. The local dc goes out of scope before the guard
    // does, so if it is the last reference the destructor still runs under the lock.
    if (dc && dc->isWindow) RemoveObject(dc->Handle());
}

}  // namespace platform

HDC CreateCompatibleDC(HDC other) {
    GdiGuard guard(GdiLock());
    // The other context is only checked, nothing is taken from it. Null is accepted.
    if (other && !FindDc(other)) return nullptr;
    auto dc = std::make_shared<DcObject>();
    dc->state = NewState(true);
    DWORD value = AddObject(dc);
    HoldState(dc->state, value);
    return ToHandle<HDC>(value);
}

BOOL DeleteDC(HDC handle) {
    GdiGuard guard(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    if (dc->isWindow) {
        // Window contexts end with ReleaseDC or EndPaint.
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    RemoveObject(dc->Handle());
    return TRUE;
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
    GdiGuard guard(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return nullptr;
    auto o = FindObject(object);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    DcState& s = dc->state;
    switch (o->Kind()) {
        case ObjectKind::Bitmap: {
            // Holds of saved states count as well: a bitmap that SaveDC recorded and the program
            // then replaced stays busy for other contexts until no state of this one refers to it.
            // The owning context may select it again at any time.
            auto bitmap = std::static_pointer_cast<BitmapObject>(o);
            if (dc->isWindow) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return nullptr;
            }
            // A bitmap paints for one context at a time.
            if (!bitmap->stock && bitmap->selections > 0 && bitmap->ownerDc != dc->Handle()) {
                SetLastError(ERROR_BUSY);
                return nullptr;
            }
            return Swap(s.bitmap, bitmap, dc->Handle());
        }
        case ObjectKind::Brush: return Swap(s.brush, std::static_pointer_cast<BrushObject>(o), dc->Handle());
        case ObjectKind::Pen: return Swap(s.pen, std::static_pointer_cast<PenObject>(o), dc->Handle());
        case ObjectKind::Font: return Swap(s.font, std::static_pointer_cast<FontObject>(o), dc->Handle());
        case ObjectKind::Region: {
            // SelectClipRgn takes GdiLock a second time on this thread, so the lock has to allow
            // that. The result is a complexity code cast to a handle, not a previous object that
            // could be selected back.
            int complexity = SelectClipRgn(handle, static_cast<HRGN>(object));
            return reinterpret_cast<HGDIOBJ>(static_cast<UINT_PTR>(complexity));
        }
        case ObjectKind::Dc: break;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

HGDIOBJ GetCurrentObject(HDC handle, UINT objectType) {
    GdiGuard guard(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return nullptr;
    GdiObject* o = nullptr;
    switch (objectType) {
        case OBJ_BITMAP: o = dc->state.bitmap.get(); break;
        case OBJ_BRUSH: o = dc->state.brush.get(); break;
        case OBJ_PEN: o = dc->state.pen.get(); break;
        case OBJ_FONT: o = dc->state.font.get(); break;
        default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
    // A window context has no bitmap in its state, so OBJ_BITMAP gives null there without setting
    // an error.
    return o ? ToHandle<HGDIOBJ>(o->Handle()) : nullptr;
}

int SaveDC(HDC handle) {
    GdiGuard guard(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return 0;
    // The copy refers to the same objects as the live state and needs holds of its own. The
    // returned depth counts from 1 and is the number RestoreDC takes.
    dc->saved.push_back(dc->state);
    HoldState(dc->saved.back(), dc->Handle());
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC handle, int savedDc) {
    GdiGuard guard(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    long count = static_cast<long>(dc->saved.size());
    // A positive number names a level, a negative one counts back from the newest. With three
    // saved states, 1 gives index 0 and -1 gives index 2.
    long index = savedDc < 0 ? count + savedDc : savedDc - 1;
    if (savedDc == 0 || index < 0 || index >= count) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The live state and the states above the chosen one give up their holds. The chosen one is
    // left out, because its holds move with it into the live state; releasing or holding it here
    // would upset the counts.
    ReleaseState(dc->state);
    for (long i = index + 1; i < count; ++i) ReleaseState(dc->saved[static_cast<std::size_t>(i)]);
    dc->state = std::move(dc->saved[static_cast<std::size_t>(index)]);
    dc->saved.resize(static_cast<std::size_t>(index));
    return TRUE;
}

COLORREF SetTextColor(HDC handle, COLORREF colour) {
    GdiGuard guard(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return CLR_INVALID;
    COLORREF previous = dc->state.textColour;
    // Dropping the top byte means a colour stored here can never equal CLR_INVALID, which callers
    // read as failure.
    dc->state.textColour = colour & 0x00FFFFFFu;
    return previous;
}

COLORREF GetTextColor(HDC handle) {
    GdiGuard guard(GdiLock());
    auto dc = FindDc(handle);
    return dc ? dc->state.textColour : CLR_INVALID;
}

COLORREF SetBkColor(HDC handle, COLORREF colour) {
    GdiGuard guard(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return CLR_INVALID;
    COLORREF previous = dc->state.bkColour;
    dc->state.bkColour = colour & 0x00FFFFFFu;
    return previous;
}

COLORREF GetBkColor(HDC handle) {
    GdiGuard guard(GdiLock());
    auto dc = FindDc(handle);
    return dc ? dc->state.bkColour : CLR_INVALID;
}

int SetBkMode(HDC handle, int mode) {
    GdiGuard guard(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return 0;
    if (mode != TRANSPARENT && mode != OPAQUE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int previous = dc->state.bkMode;
    dc->state.bkMode = mode;
    return previous;
}

int GetBkMode(HDC handle) {
    GdiGuard guard(GdiLock());
    auto dc = FindDc(handle);
    return dc ? dc->state.bkMode : 0;
}

HWND WindowFromDC(HDC handle) {
    GdiGuard guard(GdiLock());
    auto dc = Find<DcObject>(handle);
    return dc && dc->isWindow ? dc->window : nullptr;
}

int GetDeviceCaps(HDC handle, int index) {
    GdiGuard guard(GdiLock());
    // The answers come from the device profile alone, so a null context is enough to ask.
    if (handle && !FindDc(handle)) return 0;
    const platform::Profile& p = platform::Device::Current().profile();
    int dpi = platform::DeviceDpi();
    switch (index) {
        case DRIVERVERSION: return 0x0100;
        case TECHNOLOGY: return DT_RASDISPLAY;
        // Pixels divided by dpi, times 25.4 millimetres, in whole numbers: 480 pixels at 96 dpi
        // give 480 * 254 / 960 = 127. Fractions are cut off.
        case HORZSIZE: return p.screenWidth * 254 / (dpi * 10);
        case VERTSIZE: return p.screenHeight * 254 / (dpi * 10);
        case HORZRES: return p.screenWidth;
        case VERTRES: return p.screenHeight;
        case BITSPIXEL: return p.bitsPerPixel;
        case PLANES: return 1;
        case NUMBRUSHES:
        case NUMPENS: return -1;
        case NUMFONTS: return 0;
        case NUMCOLORS: return p.bitsPerPixel <= 8 ? (1 << p.bitsPerPixel) : -1;
        case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB |
                                (p.bitsPerPixel <= 8 ? RC_PALETTE : 0);
        case LOGPIXELSX:
        case LOGPIXELSY: return dpi;
        case SIZEPALETTE: return p.bitsPerPixel <= 8 ? (1 << p.bitsPerPixel) : 0;
        case COLORRES: return p.bitsPerPixel <= 8 ? 18 : (p.bitsPerPixel == 16 ? 16 : 24);
        default: return 0;
    }
}
