#include "foundation/string_pool.h"

#include <cstdlib>
#include <cstring>

namespace {

// Larger requests are refused so that the rounding of the used count can
// never wrap around.
constexpr UINT kLargestRequest = 0x7FFFFFF0u;

}  // namespace

StringPool::StringPool(UINT size)
    : blockSize(size), blocks(sizeof(BYTE*)), current(nullptr), used(0), currentCapacity(0) {}

StringPool::~StringPool() { Reset(); }

void* StringPool::Alloc(UINT length) {
    if (length > kLargestRequest) return nullptr;
    if (!current || static_cast<unsigned long long>(used) + length >= currentCapacity) {
        UINT size = length >= blockSize ? length : blockSize;
        BYTE* block = static_cast<BYTE*>(std::malloc(size ? size : 1));
        if (!block) return nullptr;
        BYTE** slot = static_cast<BYTE**>(blocks.Append(1));
        if (!slot) {
            // A failed growth empties the list: the earlier blocks are then
            // no longer known and stay allocated, since strings handed out
            // still live in them.
            std::free(block);
            current = nullptr;
            used = 0;
            currentCapacity = 0;
            return nullptr;
        }
        *slot = block;
        current = block;
        used = 0;
        currentCapacity = size;
    }
    void* result = current + used;
    used = (used + length + 3u) & ~3u;
    return result;
}

WCHAR* StringPool::CopyWide(const WCHAR* text) {
    size_t length = 0;
    if (text)
        while (text[length]) ++length;
    if (length >= kLargestRequest / 2) return nullptr;
    auto* copy = static_cast<WCHAR*>(Alloc(static_cast<UINT>((length + 1) * sizeof(WCHAR))));
    if (!copy) return nullptr;
    if (length) std::memcpy(copy, text, length * sizeof(WCHAR));
    copy[length] = 0;
    return copy;
}

char* StringPool::CopyNarrow(const char* text) {
    size_t length = text ? std::strlen(text) : 0;
    if (length >= kLargestRequest) return nullptr;
    auto* copy = static_cast<char*>(Alloc(static_cast<UINT>(length + 1)));
    if (!copy) return nullptr;
    if (length) std::memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

void StringPool::Reset() {
    for (INT i = 0; i < blocks.count; ++i) std::free(*blocks.At<BYTE*>(i));
    blocks.Clear();
    current = nullptr;
    used = 0;
    currentCapacity = 0;
}
