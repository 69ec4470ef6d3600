/*
 * Hands out memory blocks and DIBs, taking memory from the heap or, when a block is large or the
 * GDI cannot make a DIB section, straight from virtual memory. A 4-byte word in front of each
 * block tells the freeing routines how to give it back. CreateDib builds its header as such a
 * block, then reuses that word to record pixel memory it took itself, so a DIB must go back
 * through FreeDib.
 */
#include "foundation/dib_allocator.h"

#include <cstdlib>
#include <cstring>

DibAllocator* dibAllocator = nullptr;

namespace {

// The word is 0 for a heap block and the total size, word included, for a virtual one. In front of
// an aligned block it is a distance, and in front of a DIB header the size of the pixel memory.
DWORD& SizeWord(void* block) { return *reinterpret_cast<DWORD*>(static_cast<BYTE*>(block) - 4); }

void* TakeVirtualMemory(DWORD size) {
    void* reserved = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS);
    if (!reserved) return nullptr;
    void* committed = VirtualAlloc(reserved, size, MEM_COMMIT, PAGE_READWRITE);
    if (!committed) VirtualFree(reserved, 0, MEM_RELEASE);
    return committed;
}

void ReleaseVirtualMemory(void* memory, DWORD size) {
    VirtualFree(memory, size, MEM_DECOMMIT);
    VirtualFree(memory, 0, MEM_RELEASE);
}

const DWORD vgaColours[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                              0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// Colour tables hold blue, green, red, 0 in memory: 0x00RRGGBB as a word.
void FillDefaultTable(DWORD* table, int bitsPerPixel) {
    // One bit gives black and white, 4 bits the table above, and other depths repeat the index in
    // each channel: at 8 bits entry 128 becomes 0x808080.
    const int count = 1 << bitsPerPixel;
    for (int i = 0; i < count; ++i) {
        if (bitsPerPixel == 1)
            table[i] = i ? 0xFFFFFF : 0;
        else if (bitsPerPixel == 4)
            table[i] = vgaColours[i];
        else
            table[i] = static_cast<DWORD>(i) * 0x010101;
    }
}

}  // namespace

DibAllocator::DibAllocator() : lowMemoryCallback(nullptr), lowMemoryUser(nullptr) {}

DibAllocator::~DibAllocator() {}

void* DibAllocator::Allocate(DWORD size) {
    if (size > 0xFFFFFFFFu - 4) return nullptr;
    const DWORD total = size + 4;
    BYTE* base = nullptr;
    DWORD word = 0;
    // The limit applies to the total: 2097147 bytes make 2097151 and stay on the heap, one byte
    // more goes to virtual memory.
    if (total > kLargeBlockLimit) {
        base = static_cast<BYTE*>(TakeVirtualMemory(total));
        word = total;
    } else {
        base = static_cast<BYTE*>(std::malloc(total));
    }
    if (!base) return nullptr;
    *reinterpret_cast<DWORD*>(base) = word;
    return base + 4;
}

void DibAllocator::Free(void* block) {
    if (!block) return;
    BYTE* base = static_cast<BYTE*>(block) - 4;
    const DWORD word = SizeWord(block);
    if (word != 0)
        ReleaseVirtualMemory(base, word);
    else
        std::free(base);
}

// On failure the old block stays valid and remains the caller's. A virtual block is copied to a
// new one, which comes from the heap when the new size is small enough.
void* DibAllocator::Reallocate(void* block, DWORD size) {
    if (!block) return Allocate(size);
    if (size > 0xFFFFFFFFu - 4) return nullptr;
    const DWORD word = SizeWord(block);
    if (word == 0) {
        // A heap block stays on the heap (its size word stays 0).
        BYTE* base = static_cast<BYTE*>(std::realloc(static_cast<BYTE*>(block) - 4, size + 4));
        return base ? base + 4 : nullptr;
    }
    void* moved = Allocate(size);
    if (!moved) return nullptr;
    const DWORD held = word - 4;
    std::memcpy(moved, block, held < size ? held : size);
    Free(block);
    return moved;
}

// The word in front of the returned address holds the distance back to the
// block the heap gave.
void* DibAllocator::AllocateAligned(DWORD size, DWORD alignment) {
    if (alignment < 4 || (alignment & (alignment - 1)) != 0) alignment = 4;
    if (size > 0xFFFFFFFFu - alignment - 4) return nullptr;
    BYTE* base = static_cast<BYTE*>(std::malloc(static_cast<std::size_t>(size) + alignment + 4));
    if (!base) return nullptr;
    const UINT_PTR start = reinterpret_cast<UINT_PTR>(base) + 4;
    // With alignment 16 and a heap block at 0x1000, start is 0x1004 and the result 0x1010, with 16
    // stored at 0x100C. Starting 4 bytes in leaves room for that word.
    BYTE* aligned = reinterpret_cast<BYTE*>((start + alignment - 1) & ~static_cast<UINT_PTR>(alignment - 1));
    SizeWord(aligned) = static_cast<DWORD>(aligned - base);
    return aligned;
}

// Free must not get these blocks: it would take the distance for the size of a virtual block.
void DibAllocator::FreeAligned(void* block) {
    if (!block) return;
    std::free(static_cast<BYTE*>(block) - SizeWord(block));
}

void DibAllocator::SetLowMemoryCallback(LowMemoryCallback callback, void* user) {
    lowMemoryCallback = callback;
    lowMemoryUser = user;
}

BOOL DibAllocator::CreateDib(int width, int height, int bitsPerPixel, const DWORD* colours, int tableKind,
                             DibRecord* dib) {
    if (!dib) return FALSE;
    dib->header = nullptr;
    dib->bitmap = nullptr;
    dib->pixels = nullptr;
    if (width <= 0 || height == 0 || bitsPerPixel <= 0 || bitsPerPixel > 32) return FALSE;

    // 1. Row and image size, in 64 bits so that no size can wrap.
    const long long rowSize = ((static_cast<long long>(width) * bitsPerPixel + 31) / 8) & ~3LL;
    // Rows are padded to 4 bytes: 5 pixels of 24 bits give (120 + 31) / 8 = 18, rounded down to
    // 16. The smallest int has no positive counterpart, so the height is negated in 64 bits; the
    // limit below then refuses it.
    const long long imageBytes = rowSize * (height < 0 ? -static_cast<long long>(height) : height);
    if (imageBytes <= 0 || imageBytes > 0x7FFFFFFFLL) return FALSE;
    const DWORD imageSize = static_cast<DWORD>(imageBytes);

    // 2. The header with its colour table or masks; the allocator's size
    // word is included in the published sizes.
    const bool indexed = bitsPerPixel <= 8;
    const DWORD headerBytes = indexed ? 44 + 4 * (1u << bitsPerPixel) : 60;
    BITMAPINFO* header = static_cast<BITMAPINFO*>(Allocate(headerBytes - 4));
    if (!header) return FALSE;
    // Heap memory comes unfilled. Zeroing also leaves biCompression at BI_RGB for depths that get
    // no masks.
    std::memset(header, 0, headerBytes - 4);
    BITMAPINFOHEADER& h = header->bmiHeader;
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bitsPerPixel);
    h.biSizeImage = imageSize;
    h.biClrUsed = indexed ? (1u << bitsPerPixel) : 0;
    DWORD* table = reinterpret_cast<DWORD*>(reinterpret_cast<BYTE*>(header) + 40);

    // 3. Masks above 8 bits, a colour table up to 8.
    if (!indexed) {
        if (tableKind == BI_BITFIELDS && colours) {
            std::memcpy(table, colours, 3 * sizeof(DWORD));
            h.biCompression = BI_BITFIELDS;
        } else if (bitsPerPixel == 16) {
            table[0] = 0xF800, table[1] = 0x07E0, table[2] = 0x001F;
            h.biCompression = BI_BITFIELDS;
        }
    } else if (colours && tableKind > 0) {
        // Surplus colours are cut: 300 given for 8 bits copy 256. With fewer, the remaining
        // entries stay black.
        const int count = tableKind < (1 << bitsPerPixel) ? tableKind : (1 << bitsPerPixel);
        std::memcpy(table, colours, static_cast<std::size_t>(count) * sizeof(DWORD));
        h.biClrUsed = static_cast<DWORD>(count);
    } else {
        FillDefaultTable(table, bitsPerPixel);
    }
    dib->header = header;

    // 4. The DIB section, retried after telling of low memory; then a bitmap
    // over memory taken directly from virtual memory.
    void* pixels = nullptr;
    HBITMAP bitmap = nullptr;
    // The callback also runs after the fourth failure, so memory it frees can still help the
    // virtual memory path below.
    for (int attempt = 1; attempt <= 4 && !bitmap; ++attempt) {
        bitmap = CreateDIBSection(nullptr, header, DIB_RGB_COLORS, &pixels, nullptr, 0);
        if (!bitmap && lowMemoryCallback) lowMemoryCallback(attempt, imageSize, lowMemoryUser);
    }
    if (!bitmap) {
        pixels = TakeVirtualMemory(imageSize);
        if (pixels) {
            // Recorded before the bitmap is tried, so that FreeDib releases the pixels even when
            // that attempt fails.
            SizeWord(header) = imageSize;
            bitmap = CreateBitmapFromPointer(header, static_cast<int>(rowSize), pixels);
            if (!bitmap) bitmap = kInvalidBitmap;
        }
    }
    dib->bitmap = bitmap;
    dib->pixels = pixels;

    // 5. A bitmap the GDI could not make is no DIB: a caller could neither
    // select nor draw it.
    if (!bitmap || bitmap == kInvalidBitmap || !pixels) {
        FreeDib(dib);
        return FALSE;
    }
    // A negative height asked for top-down rows. The published header shows it positive, so the
    // row order can no longer be read there.
    if (h.biHeight < 0) h.biHeight = -h.biHeight;
    return TRUE;
}

void DibAllocator::FreeDib(DibRecord* dib) {
    if (!dib) return;
    // The bitmap goes before the memory it lies over. The pixels of a DIB section go with the
    // bitmap, and the word is then 0.
    if (dib->bitmap && dib->bitmap != kInvalidBitmap) DeleteObject(dib->bitmap);
    if (dib->header) {
        const DWORD pixelMemory = SizeWord(dib->header);
        if (pixelMemory != 0 && dib->pixels) ReleaseVirtualMemory(dib->pixels, pixelMemory);
        SizeWord(dib->header) = 0;  // the header itself came from the heap
        Free(dib->header);
    }
    dib->header = nullptr;
    dib->bitmap = nullptr;
    dib->pixels = nullptr;
}
