// The off-screen picture of the keyboard that every paint copies from.
#pragma once

#include <windows.h>

struct BackBuffer {
    HDC dc;             // memory context, null while absent
    HBITMAP bitmap;     // of the client size, selected into dc
    HGDIOBJ previous;   // the bitmap it replaced, selected back before deletion
    INT width;
    INT height;
};
