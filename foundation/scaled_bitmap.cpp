/*
 * Loads a bitmap from a file or a resource and, for a scale above 1, swaps it for an enlarged
 * copy. Both load methods release the old content first, so the record must start out as
 * SCALED_BITMAP_EMPTY. Whether scaled is filled decides how Release frees the bitmap.
 */
#include "foundation/scaled_bitmap.h"

namespace {

// Replaces loaded by a copy enlarged scale times, made through the program's
// allocator; keeps loaded when the copy cannot be made.
HBITMAP Enlarge(ScaledBitmap* record, HBITMAP loaded, int scale) {
    BITMAP size = {};
    if (!dibAllocator || !GetObjectW(loaded, sizeof(BITMAP), &size) || size.bmWidth <= 0 || size.bmHeight <= 0)
        return loaded;
    const int width = size.bmWidth;
    // A negative height is turned positive, as both the new size and the blit need its magnitude.
    const int height = size.bmHeight < 0 ? -size.bmHeight : size.bmHeight;
    DibRecord dib = {nullptr, nullptr, nullptr};
    if (!dibAllocator->CreateDib(scale * width, scale * height, 24, nullptr, 0, &dib)) return loaded;

    HDC sourceDc = CreateCompatibleDC(nullptr);
    HDC targetDc = CreateCompatibleDC(nullptr);
    if (!sourceDc || !targetDc) {
        if (sourceDc) DeleteDC(sourceDc);
        if (targetDc) DeleteDC(targetDc);
        dibAllocator->FreeDib(&dib);
        return loaded;
    }
    HGDIOBJ oldSource = SelectObject(sourceDc, loaded);
    HGDIOBJ oldTarget = SelectObject(targetDc, dib.bitmap);
    StretchBlt(targetDc, 0, 0, scale * width, scale * height, sourceDc, 0, 0, width, height, SRCCOPY);
    // A bitmap still selected into a device context cannot be deleted, so the old objects go back
    // before the clean-up.
    SelectObject(sourceDc, oldSource);
    SelectObject(targetDc, oldTarget);
    DeleteDC(sourceDc);
    DeleteDC(targetDc);

    // Deleted only now, because the early exits above return loaded to the caller.
    DeleteObject(loaded);
    record->scaled = dib;
    return dib.bitmap;
}

HBITMAP Show(ScaledBitmap* record, HBITMAP loaded, int scale) {
    if (loaded && scale > 1) loaded = Enlarge(record, loaded, scale);
    record->shown = loaded;
    return loaded;
}

}  // namespace

HBITMAP ScaledBitmap::LoadFromFile(LPCWSTR path, int scale) {
    Release();
    if (!path || GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) return nullptr;
    return Show(this, SHLoadDIBitmap(path), scale);
}

HBITMAP ScaledBitmap::LoadFromResource(HINSTANCE module, UINT id, int scale) {
    Release();
    return Show(this, LoadBitmapW(module, MAKEINTRESOURCE(id)), scale);
}

void ScaledBitmap::Release() {
    // With an enlarged copy, shown is the same handle as scaled.bitmap and must not be deleted a
    // second time.
    if (scaled.header || scaled.bitmap) {
        if (dibAllocator) dibAllocator->FreeDib(&scaled);
    } else if (shown) {
        DeleteObject(shown);
    }
    shown = nullptr;
    scaled.header = nullptr;
    scaled.bitmap = nullptr;
    scaled.pixels = nullptr;
}
