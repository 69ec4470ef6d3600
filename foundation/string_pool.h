// A block allocator for many small strings that are all freed at once (the
// strings of one INI file, the sound names of a page). Blocks are never
// reused or freed one by one.
#pragma once

#include <windows.h>

#include "foundation/dyn_array.h"

class StringPool {
public:
    explicit StringPool(UINT blockSize = 4096);
    virtual ~StringPool();

    // length bytes, 4-byte aligned, valid until Reset; null when out of memory.
    void* Alloc(UINT length);
    // A pooled copy with its terminator; null gives an empty string.
    WCHAR* CopyWide(const WCHAR* text);
    char* CopyNarrow(const char* text);
    // Frees every block; the pool is empty and usable again.
    void Reset();

    StringPool(const StringPool&) = delete;
    StringPool& operator=(const StringPool&) = delete;

    UINT blockSize;
    DynArray blocks;
    BYTE* current;
    UINT used;
    UINT currentCapacity;
};
