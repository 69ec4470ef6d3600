/*
 * Orders, inserts and searches list lines, with one case-folding comparison behind both sorting
 * and finding so that the two agree on which texts are equal.
 */
#include "platform/controls/list_items.h"

#include <algorithm>

namespace platform::controls {

namespace {

// Capitals lie 32 below their small letters, so 0xC0 becomes 0xE0. 0xD7 is the multiplication
// sign, and shifting it would make it equal to the division sign at 0xF7.
char16_t Fold(char16_t c) {
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<char16_t>(c + 32);
    return c;
}

}  // namespace

int CompareNoCase(std::u16string_view a, std::u16string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t x = Fold(a[i]), y = Fold(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    // When one text begins the other, the shorter comes first.
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

int ListItems::Insert(std::u16string_view text, int index, bool sorted) {
    const int count = static_cast<int>(size());
    if (sorted) {
        // The binary search relies on the lines being in order already; the index passed in is
        // ignored.
        auto at = std::upper_bound(begin(), end(), text,
                                   [](std::u16string_view t, const ListItem& item) { return CompareNoCase(t, item.text) < 0; });
        index = static_cast<int>(at - begin());
    } else if (index < 0) {
        index = count;
    } else if (index > count) {
        return -1;
    }
    insert(begin() + index, ListItem{std::u16string(text), 0});
    return index;
}

bool ListItems::Erase(std::size_t index) {
    if (index >= size()) return false;
    erase(begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

int ListItems::Find(const char16_t* text, int start, bool exact) const {
    if (!text || empty()) return -1;
    const std::u16string_view wanted(text);
    const int count = static_cast<int>(size());
    // The search ends with start itself: with 3 lines and start 1 it tries 2, 0, 1. A start on the
    // last line gives first 3, which the remainder turns into 0.
    const int first = start < 0 || start >= count ? 0 : start + 1;
    for (int k = 0; k < count; ++k) {
        const int i = (first + k) % count;
        const std::u16string_view line = (*this)[static_cast<std::size_t>(i)].text;
        if (exact ? CompareNoCase(line, wanted) == 0
                  : line.size() >= wanted.size() && CompareNoCase(line.substr(0, wanted.size()), wanted) == 0)
            return i;
    }
    return -1;
}

}  // namespace platform::controls
