#include "foundation/dyn_array.h"

#include <cstdlib>
#include <cstring>

namespace {

// The device cannot hand out a block of 2 GB or more; a request beyond that
// is a failed growth, not an overflow.
constexpr unsigned long long kLargestStorage = 0x7FFFFFFFull;

// Lists of tens of items grow in steps; from this many elements on a list
// grows by half of what it holds, so that reading a long file costs a few
// reallocations instead of one per step.
constexpr long long kSteppedUpTo = 1000;

}  // namespace

DynArray::DynArray(UINT size, ElementDestructor destroy)
    : destroyElement(destroy), count(0), capacity(0), growStep(20), items(nullptr), elementSize(size) {}

DynArray::~DynArray() { Clear(); }

void* DynArray::Append(INT n) {
    if (n <= 0 || elementSize == 0) return nullptr;
    if (static_cast<long long>(capacity) < static_cast<long long>(count) + n) {
        long long step = growStep > 0 ? growStep : 1;
        long long newCapacity = capacity + step * (n / step + 1);
        if (capacity >= kSteppedUpTo) {
            long long share = (capacity / 2 + step - 1) / step * step;
            if (newCapacity < capacity + share) newCapacity = capacity + share;
        }
        unsigned long long bytes = static_cast<unsigned long long>(newCapacity) * elementSize;
        void* grown = nullptr;
        if (newCapacity <= 0x7FFFFFFF && bytes <= kLargestStorage) grown = std::realloc(items, bytes);
        if (!grown) {
            Clear();
            return nullptr;
        }
        items = grown;
        capacity = static_cast<INT>(newCapacity);
    }
    BYTE* first = static_cast<BYTE*>(items) + static_cast<size_t>(count) * elementSize;
    std::memset(first, 0, static_cast<size_t>(n) * elementSize);
    count += n;
    return first;
}

void DynArray::Clear() {
    if (items) {
        // count must keep its value until the loop ends, since ElementAt checks against it.
        if (destroyElement)
            for (INT i = 0; i < count; ++i) destroyElement(ElementAt(i));
        std::free(items);
    }
    items = nullptr;
    count = 0;
    capacity = 0;
}

void* DynArray::ElementAt(INT index) const {
    if (index < 0 || index >= count) return nullptr;
    return static_cast<BYTE*>(items) + static_cast<size_t>(index) * elementSize;
}
