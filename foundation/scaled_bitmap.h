// A dialog bitmap of the options program, shown enlarged by a whole factor
// on high-resolution screens. The enlarged copy is a DIB of the program's
// allocator.
#pragma once

#include "foundation/dib_allocator.h"
#include <windows.h>
#include <windows.h>

struct ScaledBitmap {
    HBITMAP shown;     // the bitmap to show, or null
    DibRecord scaled;  // the enlarged copy; all zero when shown unscaled

    // Loads a BMP file of the device when it exists; returns the bitmap to show.
    HBITMAP LoadFromFile(LPCWSTR path, int scale);
    // Loads bitmap resource id of module; returns the bitmap to show.
    HBITMAP LoadFromResource(HINSTANCE module, UINT id, int scale);
    // Frees what the record holds and clears it.
    void Release();
};

// A ScaledBitmap holding nothing.
#define SCALED_BITMAP_EMPTY {nullptr, {nullptr, nullptr, nullptr}}
