/*
 * Keeps heap copies of wide strings in a DynArray whose elements are pointers, with FreeString
 * given to the base as the function that frees one element.
 */
#include "foundation/string_list.h"

#include <cstdlib>
#include <cstring>

namespace {

void FreeString(void* element) { std::free(*static_cast<WCHAR**>(element)); }

int CompareIgnoringCase(const void* a, const void* b) {
    // qsort passes the addresses of the slots, hence the double pointer. Null strings compare as
    // empty ones and sort to the front.
    const WCHAR* left = *static_cast<WCHAR* const*>(a);
    const WCHAR* right = *static_cast<WCHAR* const*>(b);
    return _wcsicmp(left ? left : u"", right ? right : u"");
}

}  // namespace

StringList::StringList() : DynArray(sizeof(WCHAR*), FreeString) {}

WCHAR** StringList::AppendCopy(const WCHAR* text) {
    WCHAR* copy = nullptr;
    if (text) {
        size_t length = 0;
        while (text[length]) ++length;
        copy = static_cast<WCHAR*>(std::malloc((length + 1) * sizeof(WCHAR)));
        if (!copy) return nullptr;
        std::memcpy(copy, text, (length + 1) * sizeof(WCHAR));
    }
    auto** slot = static_cast<WCHAR**>(Append(1));
    if (!slot) {
        // No slot owns the copy yet, so it is freed here; free accepts the null of a null text.
        std::free(copy);
        return nullptr;
    }
    *slot = copy;
    return slot;
}

void StringList::Sort() {
    if (count > 1) std::qsort(items, static_cast<size_t>(count), sizeof(WCHAR*), CompareIgnoringCase);
}

const WCHAR* StringList::Item(INT index) const {
    WCHAR** slot = At<WCHAR*>(index);
    return slot ? *slot : nullptr;
}
