// Bitmaps loaded from a module's resources or from a device file.
#pragma once

#include "../base/types.h"

// LoadImageW: types and flags
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2
#define LR_DEFAULTCOLOR 0x0000
#define LR_MONOCHROME 0x0001
#define LR_LOADFROMFILE 0x0010
#define LR_CREATEDIBSECTION 0x2000

// A bitmap resource as a 24-bit DIB section; the caller deletes it.
HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name);
// IMAGE_BITMAP from the module's resources, or from a device file with
// LR_LOADFROMFILE; cx, cy 0 keep the bitmap's own size. Other types fail.
HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags);
