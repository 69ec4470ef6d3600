/*
 * Checks the allocator that makes DIBs and raw memory blocks, down to the layout in memory. Each
 * block has a 4-byte word in front of it that is 0 for an ordinary block and holds a size for a
 * large one, and the tests read this word to see which way the memory was obtained. DIBs are
 * checked for header fields, for the colour table or masks behind the header, and for the fallback
 * when the GDI cannot make the section.
 */
#include "foundation/dib_allocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Only valid for pointers the allocator returned, because it reads the 4 bytes before them.
DWORD SizeWordOf(const void* block) {
    DWORD word;
    std::memcpy(&word, static_cast<const BYTE*>(block) - 4, 4);
    return word;
}

// The colour table, or the three masks of a 16-bit DIB, starts right behind the 40-byte header.
const DWORD* TableOf(const DibRecord& dib) {
    return reinterpret_cast<const DWORD*>(reinterpret_cast<const BYTE*>(dib.header) + 40);
}

TEST(DibAllocator, HeadersCarryTheDefaultTablesAndMasks) {
    DibAllocator allocator;
    struct Case {
        int bits;
        DWORD used;
        DWORD compression;
        std::vector<std::pair<int, DWORD>> entries;  // index, value
    };
    const Case cases[] = {
        {1, 2, BI_RGB, {{0, 0x000000}, {1, 0xFFFFFF}}},
        {4, 16, BI_RGB, {{1, 0x800000}, {7, 0xC0C0C0}, {8, 0x808080}, {13, 0xFF00FF}, {15, 0xFFFFFF}}},
        {8, 256, BI_RGB, {{0, 0}, {100, 0x646464}, {255, 0xFFFFFF}}},
        {16, 0, BI_BITFIELDS, {{0, 0xF800}, {1, 0x07E0}, {2, 0x001F}}},
        {24, 0, BI_RGB, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        DibRecord dib = {};
        // A null table asks for the default colours or masks. The negative height is there to show
        // that the header stores 7.
        ASSERT_TRUE(allocator.CreateDib(13, -7, c.bits, nullptr, 0, &dib));
        ASSERT_NE(dib.header, nullptr);
        ASSERT_NE(dib.bitmap, nullptr);
        ASSERT_NE(dib.pixels, nullptr);
        const BITMAPINFOHEADER& h = dib.header->bmiHeader;
        EXPECT_EQ(h.biSize, 40u);
        EXPECT_EQ(h.biWidth, 13);
        EXPECT_EQ(h.biHeight, 7);  // made positive
        EXPECT_EQ(h.biBitCount, c.bits);
        EXPECT_EQ(h.biClrUsed, c.used);
        EXPECT_EQ(h.biCompression, c.compression);
        // Rows are padded to 4 bytes. At 24 bits, (312 + 31) / 8 = 42, cut down to 40, which holds
        // the 39 bytes of 13 pixels, so 7 rows take 280. At 1 bit the row is 4 bytes.
        const long row = ((13L * c.bits + 31) / 8) & ~3L;
        EXPECT_EQ(h.biSizeImage, static_cast<DWORD>(row * 7));
        EXPECT_EQ(SizeWordOf(dib.header), 0u);
        for (auto [index, value] : c.entries) EXPECT_EQ(TableOf(dib)[index], value) << "entry " << index;
        allocator.FreeDib(&dib);
        // Freeing nulls all three pointers, so the same record can be filled again.
        EXPECT_EQ(dib.header, nullptr);
        EXPECT_EQ(dib.bitmap, nullptr);
        EXPECT_EQ(dib.pixels, nullptr);
    }
}

TEST(DibAllocator, GivenColoursAndMasksAreUsed) {
    DibAllocator allocator;
    const DWORD colours[3] = {0x102030, 0x405060, 0x708090};
    DibRecord dib = {};
    ASSERT_TRUE(allocator.CreateDib(4, 4, 8, colours, 3, &dib));
    EXPECT_EQ(dib.header->bmiHeader.biClrUsed, 3u);
    EXPECT_EQ(TableOf(dib)[2], 0x708090u);
    allocator.FreeDib(&dib);
    const DWORD masks[3] = {0x7C00, 0x03E0, 0x001F};
    // The fifth argument depends on the depth: with 8 bits it is the number of colours, with 16
    // bits the compression that goes with the masks.
    ASSERT_TRUE(allocator.CreateDib(4, 4, 16, masks, BI_BITFIELDS, &dib));
    EXPECT_EQ(TableOf(dib)[0], 0x7C00u);
    allocator.FreeDib(&dib);
    // A width of 0 is refused, and the record stays empty.
    EXPECT_FALSE(allocator.CreateDib(0, 4, 24, nullptr, 0, &dib));
    EXPECT_EQ(dib.header, nullptr);
}

struct LowMemoryLog {
    std::vector<int> attempts;
    // Each call overwrites the size, so the log holds that of the last attempt.
    DWORD imageSize = 0;
};

void RecordLowMemory(int attempt, DWORD imageSize, void* user) {
    auto* log = static_cast<LowMemoryLog*>(user);
    log->attempts.push_back(attempt);
    log->imageSize = imageSize;
}

TEST(DibAllocator, TooLargeForTheGdiRetriesThenUsesVirtualMemory) {
    DibAllocator allocator;
    LowMemoryLog log;
    allocator.SetLowMemoryCallback(RecordLowMemory, &log);
    DibRecord dib = {};
    // 288 MB of pixels: more than the GDI makes as a DIB section.
    ASSERT_TRUE(allocator.CreateDib(12000, 8000, 24, nullptr, 0, &dib));
    // The callback hears of four attempts, numbered from 1, and the DIB is still delivered
    // afterwards.
    EXPECT_EQ(log.attempts, (std::vector<int>{1, 2, 3, 4}));
    // 12000 pixels of 3 bytes make 36000, already a multiple of 4, so no padding enters the size.
    EXPECT_EQ(log.imageSize, 36000u * 8000u);
    // For a DIB the word is the size of the pixels alone, while a large plain block also counts
    // the 4 bytes of the word itself.
    EXPECT_EQ(SizeWordOf(dib.header), 36000u * 8000u);
    BITMAP info = {};
    ASSERT_TRUE(GetObjectW(dib.bitmap, sizeof info, &info));
    EXPECT_EQ(info.bmWidth, 12000);
    static_cast<BYTE*>(dib.pixels)[36000u * 8000u - 1] = 7;  // the memory is usable to its end
    allocator.FreeDib(&dib);
    EXPECT_EQ(dib.pixels, nullptr);
}

TEST(DibAllocator, MemoryBlocksCarryTheirSizeWord) {
    DibAllocator allocator;
    char* small = static_cast<char*>(allocator.Allocate(100));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(SizeWordOf(small), 0u);
    std::memset(small, 'x', 100);
    char* large = static_cast<char*>(allocator.Allocate(kLargeBlockLimit));  // with its word: beyond the limit
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(SizeWordOf(large), kLargeBlockLimit + 4);
    large[kLargeBlockLimit - 1] = 'y';
    // A request for 0 bytes still gives a real block, which has to be freed like the others.
    void* empty = allocator.Allocate(0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SizeWordOf(empty), 0u);
    allocator.Free(empty);
    // The old pointer must not be used after this call. Byte 99 is the last one written, so it
    // shows that the whole content came along.
    char* grown = static_cast<char*>(allocator.Reallocate(small, 5000));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown[99], 'x');
    // Shrinking takes the block back across the limit, and its word changes from a size to 0.
    char* shrunk = static_cast<char*>(allocator.Reallocate(large, 10));
    ASSERT_NE(shrunk, nullptr);
    EXPECT_EQ(SizeWordOf(shrunk), 0u);
    allocator.Free(grown);
    allocator.Free(shrunk);
    allocator.Free(nullptr);

    void* aligned = allocator.AllocateAligned(64, 32);
    ASSERT_NE(aligned, nullptr);
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(aligned) % 32, 0u);
    // Aligned blocks have their own release function and do not go through Free.
    allocator.FreeAligned(aligned);
}

}  // namespace
