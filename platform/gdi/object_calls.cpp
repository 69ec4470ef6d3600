// DeleteObject, GetObjectW and GetObjectType for every kind of object.
#include <cstring>

#include "platform/base/lasterror.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"

using namespace platform::gdi;

namespace {

// Implements the size protocol that GetObjectW shares across its records: a null buffer asks for
// the size alone, a size below sizeof(T), negative ones included, fails with 0 and leaves the
// buffer untouched, and a larger buffer gets exactly sizeof(T) bytes.
template <typename T>
int Copy(const T& record, int size, LPVOID buffer) {
    if (!buffer) return static_cast<int>(sizeof(T));
    if (size < static_cast<int>(sizeof(T))) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, &record, sizeof(T));
    return static_cast<int>(sizeof(T));
}

BITMAP BitmapRecord(const BitmapObject& b) {
    BITMAP bm{};
    bm.bmType = 0;
    bm.bmWidth = b.width;
    bm.bmHeight = b.height;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = static_cast<WORD>(b.reportedBitsPerPixel);
    if (b.dib) {
        bm.bmWidthBytes = static_cast<LONG>(b.stride);
        bm.bmBits = b.bits;
    } else {
        // Rows are counted in whole 16-bit words here: 17 pixels of 1 bit give (17 + 15) / 16 = 2
        // words, so 4 bytes. bmBits stays null on this path.
        bm.bmWidthBytes = ((b.width * b.reportedBitsPerPixel + 15) / 16) * 2;
    }
    return bm;
}

int BitmapObjectInfo(const BitmapObject& b, int size, LPVOID buffer) {
    // The size decides which record a DIB answers with. A null buffer reports the DIBSECTION size,
    // while a buffer that holds a BITMAP but no DIBSECTION falls through and gets the BITMAP part.
    if (b.dib && (!buffer || size >= static_cast<int>(sizeof(DIBSECTION)))) {
        DIBSECTION ds{};
        ds.dsBm = BitmapRecord(b);
        ds.dsBmih = b.header;
        for (int i = 0; i < 3; ++i) ds.dsBitfields[i] = b.bitfields[i];
        return Copy(ds, size, buffer);
    }
    return Copy(BitmapRecord(b), size, buffer);
}

}  // namespace

BOOL DeleteObject(HGDIOBJ handle) {
    GdiGuard guard(GdiLock());
    auto o = FindObject(handle);
    if (!o || o->Kind() == ObjectKind::Dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Tested before the selection count, so deleting a stock object reports success even while it
    // is selected, and the object stays in the table.
    if (o->stock) return TRUE;
    if (o->selections > 0) {
        // Only objects that no device context holds may go.
        SetLastError(ERROR_BUSY);
        return FALSE;
    }
    // This drops the table's reference only. The local pointer goes before the guard does, so if
    // it is the last one the destructor still runs under the lock.
    RemoveObject(o->Handle());
    return TRUE;
}

// The kind is fixed when an object is constructed, which is what makes the static casts below
// valid. Device contexts and regions have no record and end in the invalid handle error.
int GetObjectW(HGDIOBJ handle, int size, LPVOID buffer) {
    GdiGuard guard(GdiLock());
    auto o = FindObject(handle);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    switch (o->Kind()) {
        case ObjectKind::Bitmap: return BitmapObjectInfo(static_cast<const BitmapObject&>(*o), size, buffer);
        case ObjectKind::Brush: {
            const auto& b = static_cast<const BrushObject&>(*o);
            return Copy(LOGBRUSH{b.style, b.colour, 0}, size, buffer);
        }
        case ObjectKind::Pen: {
            const auto& p = static_cast<const PenObject&>(*o);
            return Copy(LOGPEN{static_cast<UINT>(p.style), POINT{p.width, 0}, p.colour}, size, buffer);
        }
        case ObjectKind::Font: return Copy(static_cast<const FontObject&>(*o).Effective(), size, buffer);
        default: break;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
}

DWORD GetObjectType(HGDIOBJ handle) {
    GdiGuard guard(GdiLock());
    auto o = FindObject(handle);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    switch (o->Kind()) {
        case ObjectKind::Dc: return static_cast<const DcObject&>(*o).isWindow ? OBJ_DC : OBJ_MEMDC;
        case ObjectKind::Bitmap: return OBJ_BITMAP;
        case ObjectKind::Brush: return OBJ_BRUSH;
        case ObjectKind::Pen: return OBJ_PEN;
        case ObjectKind::Font: return OBJ_FONT;
        case ObjectKind::Region: return OBJ_REGION;
    }
    return 0;
}
