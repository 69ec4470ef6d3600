// Rectangle regions and the clipping of a device context. A window context
// starts clipped to its clip rectangles (the update region less the
// children); what a program adds narrows that, never widens it.
#include "platform/base/lasterror.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/rects.h"

using namespace platform::gdi;

namespace {

// Moves the effective clip from device to logical coordinates by taking the origin off, the
// reverse of the shift in DeviceClip. SetClip expects its rectangles in this form.
std::vector<RECT> LogicalClip(const DcObject& dc) {
    std::vector<RECT> out;
    for (const RECT& r : dc.DeviceClip()) out.push_back(Offset(r, -dc.origin.x, -dc.origin.y));
    return out;
}

int SetClip(DcObject& dc, std::vector<RECT> clip) {
    // With hasClip set, an empty list means that nothing is painted; only a cleared flag means no
    // clip from the program.
    dc.state.hasClip = true;
    dc.state.clip = std::move(clip);
    // Rated after the window's own clip is applied, so the result can differ from the list just
    // stored.
    return Complexity(dc.DeviceClip());
}

// Corners may come in either order: 30, 5, 10, 20 becomes 10, 5, 30, 20.
RECT Ordered(int left, int top, int right, int bottom) {
    return RECT{left < right ? left : right, top < bottom ? top : bottom, left < right ? right : left,
                top < bottom ? bottom : top};
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    GdiGuard guard(GdiLock());
    auto region = std::make_shared<RegionObject>();
    RECT r = Ordered(left, top, right, bottom);
    // An empty rectangle still gives a region object, one that holds no rectangles.
    if (!IsEmpty(r)) region->rects.push_back(r);
    return ToHandle<HRGN>(AddObject(region));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

int GetRgnBox(HRGN handle, LPRECT rect) {
    GdiGuard guard(GdiLock());
    auto region = Find<RegionObject>(handle);
    if (!region || !rect) {
        SetLastError(ERROR_INVALID_HANDLE);
        return ERROR;
    }
    *rect = Bounds(region->rects);
    return Complexity(region->rects);
}

int SelectClipRgn(HDC handle, HRGN regionHandle) {
    GdiGuard guard(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return ERROR;
    if (!regionHandle) {
        dc->state.hasClip = false;
        dc->state.clip.clear();
        return Complexity(dc->DeviceClip());
    }
    auto region = Find<RegionObject>(regionHandle);
    if (!region) {
        SetLastError(ERROR_INVALID_HANDLE);
        return ERROR;
    }
    // The rectangles are copied, so the region can be changed or deleted later without touching
    // the clip.
    return SetClip(*dc, region->rects);
}

int IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
    GdiGuard guard(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return ERROR;
    // Starting from the effective clip folds the earlier program clip and the window clip into the
    // new list.
    return SetClip(*dc, IntersectAll(LogicalClip(*dc), RECT{left, top, right, bottom}));
}

int ExcludeClipRect(HDC handle, int left, int top, int right, int bottom) {
    GdiGuard guard(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return ERROR;
    RECT cut{left, top, right, bottom};
    // Nothing is cut, so the stored state stays as it was and hasClip is not switched on.
    if (IsEmpty(cut)) return Complexity(dc->DeviceClip());
    return SetClip(*dc, Subtract(LogicalClip(*dc), cut));
}

int GetClipBox(HDC handle, LPRECT rect) {
    GdiGuard guard(GdiLock());
    auto dc = FindDc(handle);
    if (!dc || !rect) return ERROR;
    std::vector<RECT> clip = LogicalClip(*dc);
    *rect = Bounds(clip);
    return Complexity(clip);
}
