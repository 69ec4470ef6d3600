// The off-screen picture of the keyboard that every paint copies from.
#pragma once

#include <windows.h>

#include "keyboard/files/gdi_handles.h"

struct BackBuffer {
    MemoryDcHandle dc;          // memory context, null while absent
    BitmapHandle bitmap;        // of the client size, selected into dc
    HGDIOBJ previous = nullptr; // the bitmap it replaced, selected back before deletion
    INT width = 0;
    INT height = 0;

    BackBuffer() = default;
    ~BackBuffer() { Clear(); }
    BackBuffer(const BackBuffer&) = delete;
    BackBuffer& operator=(const BackBuffer&) = delete;

    // Absent again: the old bitmap selected back, then the bitmap and the
    // context deleted (a bitmap still selected could not be).
    void Clear() {
        if (dc && previous) SelectObject(dc, previous);
        previous = nullptr;
        bitmap.Reset();
        dc.Reset();
        width = 0;
        height = 0;
    }
};
