/*
 * Pins down the memory rules of three containers: how far an array grows and when it destroys its
 * elements, how a pool cuts pieces from blocks, and how a string list copies and sorts. The tests
 * read fields such as count, capacity, items and used directly, so these are part of what callers
 * may rely on. Tests of destruction pass their results through one global log pointer, which must
 * be set before an element is destroyed and stay valid until the array is gone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/dyn_array.h"
#include "foundation/string_list.h"
#include "foundation/string_pool.h"

namespace {

// The element callback gets nothing but the element, so it finds the log through this pointer. It
// is null outside the tests that set it.
std::vector<int>* destroyed = nullptr;
void RecordDestroyed(void* element) { destroyed->push_back(*static_cast<int*>(element)); }

}  // namespace

// Growth depends on the number appended, not on the shortfall: 45 more on a capacity of 40 adds 60
// and gives 100, though 80 would hold the 66 elements. A multiple of 20 takes one step extra: 20
// more on a full 100 gives 140.
TEST(DynArray, GrowsInStepsOfTwenty) {
    DynArray array(sizeof(int));
    struct Step {
        int append;
        int count;
        int capacity;
    };
    // One at a time reallocates at 20, 40, ...; 45 at once takes 60.
    for (Step step : {Step{1, 1, 20}, Step{19, 20, 20}, Step{1, 21, 40}, Step{45, 66, 100}, Step{20, 86, 100},
                      Step{14, 100, 100}, Step{20, 120, 140}})
    {
        int* first = static_cast<int*>(array.Append(step.append));
        ASSERT_NE(first, nullptr);
        // Append returns the first of the new elements, at the old count.
        EXPECT_EQ(first, array.At<int>(step.count - step.append));
        EXPECT_EQ(array.count, step.count);
        EXPECT_EQ(array.capacity, step.capacity) << "after appending " << step.append;
    }
    DynArray fresh(sizeof(int));
    ASSERT_NE(fresh.Append(45), nullptr);
    EXPECT_EQ(fresh.capacity, 60);
}

TEST(DynArray, LongListsGrowByAShareOfTheirSize) {
    // A file of 200,000 lines must not reallocate (and copy) its list 10,000
    // times: past the first thousand elements the array grows by half.
    DynArray array(sizeof(int));
    int growths = 0;
    for (int i = 0; i < 200000; ++i) {
        int before = array.capacity;
        int* slot = static_cast<int*>(array.Append(1));
        ASSERT_NE(slot, nullptr);
        *slot = i;
        if (array.capacity != before) {
            ++growths;
            EXPECT_EQ(array.capacity % array.growStep, 0);
            // At most half the old capacity plus one step: from 1000, no more than 1520.
            EXPECT_LE(array.capacity, before + before / 2 + array.growStep) << "at " << i;
        }
    }
    // Steps of 20 up to a thousand are about 50 growths, and growing by half from there to 200,000
    // takes about 14 more.
    EXPECT_LT(growths, 100);
    EXPECT_EQ(*array.At<int>(199999), 199999);
    EXPECT_EQ(*array.At<int>(123456), 123456);
}

TEST(DynArray, NewElementsAreZeroAndOldOnesSurviveGrowth) {
    DynArray array(sizeof(int));
    for (int i = 0; i < 50; ++i) {
        int* slot = static_cast<int*>(array.Append(1));
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(*slot, 0);
        *slot = i;
    }
    for (int i = 0; i < 50; ++i) EXPECT_EQ(*array.At<int>(i), i);
    // One past the last element gives null, even where capacity is left.
    EXPECT_EQ(array.At<int>(50), nullptr);
}

TEST(DynArray, AppendingNothingToAnEmptyArrayAllocatesNothing) {
    DynArray array(sizeof(int));
    // Null is no sign of failure here: there is no element to point to.
    EXPECT_EQ(array.Append(0), nullptr);
    EXPECT_EQ(array.items, nullptr);
    EXPECT_EQ(array.capacity, 0);
}

TEST(DynArray, ClearDestroysElementsInIndexOrder) {
    std::vector<int> log;
    destroyed = &log;
    {
        DynArray array(sizeof(int), RecordDestroyed);
        for (int i = 1; i <= 3; ++i) *static_cast<int*>(array.Append(1)) = i;
        // Clear also gives the memory back, yet the array stays usable, as the 7 appended below
        // shows.
        array.Clear();
        EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(array.count, 0);
        EXPECT_EQ(array.capacity, 0);
        EXPECT_EQ(array.items, nullptr);
        *static_cast<int*>(array.Append(1)) = 7;
    }
    // Destroying the array clears it.
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 7}));
    destroyed = nullptr;
}

// A failed growth does not leave the old elements in place: they are destroyed in order and the
// array is empty. A caller that gets null has lost its contents, but may append again.
TEST(DynArray, FailedGrowthClearsTheArray) {
    std::vector<int> log;
    destroyed = &log;
    {
        DynArray array(64, RecordDestroyed);
        *static_cast<int*>(array.Append(1)) = 1;
        *static_cast<int*>(array.Append(1)) = 2;
        // Far more than any device can hold.
        EXPECT_EQ(array.Append(0x7FFFFFF0), nullptr);
        EXPECT_EQ(log, (std::vector<int>{1, 2}));
        EXPECT_EQ(array.count, 0);
        EXPECT_EQ(array.capacity, 0);
        EXPECT_EQ(array.items, nullptr);
        EXPECT_NE(array.Append(1), nullptr);
    }
    destroyed = nullptr;
}

// Sizes round up to multiples of 4: 5 takes 8, 1 takes 4 and 8 stays 8, together 20.
TEST(StringPool, CutsAlignedPiecesFromOneBlock) {
    StringPool pool(4096);
    auto* a = static_cast<BYTE*>(pool.Alloc(5));
    auto* b = static_cast<BYTE*>(pool.Alloc(1));
    auto* c = static_cast<BYTE*>(pool.Alloc(8));
    EXPECT_EQ(b - a, 8);
    EXPECT_EQ(c - b, 4);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(c) % 4, 0u);
    EXPECT_EQ(pool.blocks.count, 1);
    EXPECT_EQ(pool.used, 20u);
}

// A piece must be smaller than the space left: after 60 of 64 bytes, the 4 remaining are not given
// out. The new block holds those 4, so the next piece starts at offset 4.
TEST(StringPool, RequestOfExactlyTheRemainingSpaceOpensANewBlock) {
    StringPool pool(64);
    ASSERT_NE(pool.Alloc(60), nullptr);
    BYTE* first = pool.current;
    ASSERT_NE(pool.Alloc(4), nullptr);
    EXPECT_EQ(pool.blocks.count, 2);
    EXPECT_NE(pool.current, first);
    EXPECT_EQ(pool.Alloc(3), pool.current + 4);
    EXPECT_EQ(pool.blocks.count, 2);
}

TEST(StringPool, LargeRequestGetsABlockOfItsOwnSize) {
    StringPool pool(64);
    ASSERT_NE(pool.Alloc(4), nullptr);
    auto* large = static_cast<BYTE*>(pool.Alloc(100));
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(pool.blocks.count, 2);
    EXPECT_EQ(pool.currentCapacity, 100u);
    // The whole large block is writable, and the next small request opens a
    // fresh standard block.
    for (int i = 0; i < 100; ++i) large[i] = 0xAB;
    // The large block is full, and the pool does not go back to the space left in the first one.
    ASSERT_NE(pool.Alloc(4), nullptr);
    EXPECT_EQ(pool.blocks.count, 3);
    EXPECT_EQ(pool.currentCapacity, 64u);
}

TEST(StringPool, CopiesKeepTheirTextAndResetEmptiesThePool) {
    StringPool pool(16);
    WCHAR* wide = pool.CopyWide(u"Skins");
    // A null text is copied as an empty string, so the result is null only on failure.
    WCHAR* empty = pool.CopyWide(nullptr);
    char* narrow = pool.CopyNarrow("a longer string than one block");
    ASSERT_TRUE(wide && empty && narrow);
    EXPECT_EQ(std::u16string(wide), u"Skins");
    EXPECT_EQ(empty[0], 0);
    EXPECT_STREQ(narrow, "a longer string than one block");
    // Reset gives up the blocks, so the three pointers above must not be read after it.
    pool.Reset();
    EXPECT_EQ(pool.blocks.count, 0);
    EXPECT_EQ(pool.current, nullptr);
    EXPECT_STREQ(pool.CopyNarrow("again"), "again");
}

TEST(StringPool, RefusesRequestsThatCannotBeRoundedUp) {
    StringPool pool(4096);
    // Rounding this size up to a multiple of 4 would wrap to 0 in 32 bits. The refusal leaves the
    // pool usable.
    EXPECT_EQ(pool.Alloc(0xFFFFFFFFu), nullptr);
    EXPECT_NE(pool.Alloc(4), nullptr);
}

TEST(StringList, OwnsCopiesAndSortsIgnoringCase) {
    StringList list;
    WCHAR name[] = u"beta";
    ASSERT_NE(list.AppendCopy(name), nullptr);
    name[0] = u'X';  // the list holds its own copy
    ASSERT_NE(list.AppendCopy(u"Alpha"), nullptr);
    ASSERT_NE(list.AppendCopy(u"gamma"), nullptr);
    // É is outside ASCII and sorts after the plain letters.
    ASSERT_NE(list.AppendCopy(u"\u00c9t\u00e9"), nullptr);
    list.Sort();
    ASSERT_EQ(list.count, 4);
    EXPECT_EQ(std::u16string(list.Item(0)), u"Alpha");
    EXPECT_EQ(std::u16string(list.Item(1)), u"beta");
    EXPECT_EQ(std::u16string(list.Item(2)), u"gamma");
    EXPECT_EQ(std::u16string(list.Item(3)), u"\u00c9t\u00e9");
    EXPECT_EQ(list.Item(4), nullptr);

    // A null name is stored as a null entry. The returned slot is what tells success from failure,
    // since Item gives null both for such an entry and past the end.
    WCHAR** empty = list.AppendCopy(nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(*empty, nullptr);
    list.Sort();  // a null entry sorts as an empty name
    EXPECT_EQ(list.Item(0), nullptr);
}
