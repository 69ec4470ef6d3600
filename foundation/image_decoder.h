// Turning the bytes of an image file into a GDI bitmap, through the
// platform's imaging component or, where the device has none, through the
// older imgdecmp.dll.
#pragma once

#include <windows.h>

// bitsPerPixel 24 gives a 24-bit bottom-up DIB section whose pixels the
// caller may read; 0 gives a bitmap compatible with dc. Null on any failure.
// The caller deletes the bitmap.
HBITMAP DecodeImageToBitmap(const BYTE* bytes, DWORD byteCount, HDC dc, int bitsPerPixel);

// Forgets that the imaging component was missing and unloads imgdecmp.dll,
// as a new process would start (tests run many devices in one process).
void ResetImageDecoderForTesting();
