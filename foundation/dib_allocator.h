// The options program's allocator of DIBs and memory blocks. Large DIBs that
// the GDI cannot make are retried after telling a low-memory callback, and
// finally made over memory taken directly from virtual memory.
#pragma once

#include <windows.h>
#include <windows.h>

// Told of a failed DIB creation: attempt number (1 to 4), image size in
// bytes and the user value given with it.
typedef void (*LowMemoryCallback)(int attempt, DWORD imageSize, void* user);

// A DIB made by the allocator. header points to a bitmap information
// header with its colour table or masks; the 4-byte word in front of it is
// 0, or the size of the pixel memory taken from virtual memory.
struct DibRecord {
    BITMAPINFO* header;
    HBITMAP bitmap;  // kInvalidBitmap when no bitmap could be made over the memory
    void* pixels;
};

#define kInvalidBitmap (reinterpret_cast<HBITMAP>(~static_cast<UINT_PTR>(0)))

// Blocks larger than this (size word included) come from virtual memory.
#define kLargeBlockLimit 2097151u

class DibAllocator {
public:
    DibAllocator();
    // colours: the colour table (up to 8 bits) or the three masks (above 8
    // bits, with tableKind BI_BITFIELDS), or null; tableKind: the number of
    // colours given (up to 8 bits) or the table kind (above).
    virtual BOOL CreateDib(int width, int height, int bitsPerPixel, const DWORD* colours, int tableKind,
                           DibRecord* dib);
    virtual void FreeDib(DibRecord* dib);
    virtual void* Allocate(DWORD size);
    virtual void* Reallocate(void* block, DWORD size);
    virtual void Free(void* block);
    virtual void* AllocateAligned(DWORD size, DWORD alignment);
    virtual void FreeAligned(void* block);
    virtual void SetLowMemoryCallback(LowMemoryCallback callback, void* user);
    virtual ~DibAllocator();

private:
    LowMemoryCallback lowMemoryCallback;
    void* lowMemoryUser;
};

// The program's one allocator (created at start, deleted at exit), or null.
extern DibAllocator* dibAllocator;
