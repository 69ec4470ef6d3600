// imgdecmp.dll: the older image decompression library of the device, loaded
// at run time. Its one entry decodes a whole image into a bitmap.
#pragma once

#include "../base/types.h"

class IImageRender;

// Supplies more image data into buffer; returns the bytes given, 0 at the end.
using GETDATAFUNC = DWORD (*)(LPSTR buffer, DWORD bufferMax, LPARAM user);
// Told how decoding goes; complete is TRUE at the end.
using PROGRESSFUNC = void (*)(IImageRender* render, BOOL complete, LPARAM user);

// Fields in the published order. dwSize is sizeof(DecompressImageInfo).
struct DecompressImageInfo {
    DWORD dwSize;
    BYTE* pbBuffer;                  // the image bytes at hand
    DWORD dwBufferMax;               // capacity of pbBuffer
    DWORD dwBufferCurrent;           // bytes of pbBuffer that hold image data
    HBITMAP* phBM;                   // receives the bitmap; the caller deletes it
    IImageRender** ppImageRender;    // not produced: set to null when given
    int iBitDepth;                   // bits per pixel of the bitmap
    LPARAM lParam;                   // handed to the callbacks
    HDC hdc;                         // not needed
    int iScale;                      // percent
    int iMaxWidth;                   // the bitmap is shrunk to fit, keeping its shape
    int iMaxHeight;
    GETDATAFUNC pfnGetData;          // asked for more bytes after dwBufferCurrent, or null
    PROGRESSFUNC pfnImageProgress;   // or null
    COLORREF crTransparentOverride;  // 0xFFFFFFFF: none; else colour given to fully transparent pixels
};

// The name under which the library exports its entry.
#define IMGDECMP_ENTRY_NAME u"DecompressImageIndirect"
using DecompressImageIndirectProc = HRESULT (*)(DecompressImageInfo* info);
