// The shell's DIB loader.
#pragma once

#include "../base/types.h"

// Loads a BMP file of the device (1, 4, 8, 16, 24 or 32 bits, rows either
// way up) as a 24-bit DIB section; null when the file is missing, damaged or
// truncated. The caller deletes the bitmap.
HBITMAP SHLoadDIBitmap(LPCWSTR devicePath);
