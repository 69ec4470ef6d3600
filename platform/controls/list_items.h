// The lines of a list or combo box, with their data values; sorted lists
// keep alphabetical order ignoring case, a new line after its equals.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"

namespace platform::controls {

struct ListItem {
    std::u16string text;
    LPARAM data = 0;
};

class ListItems : public std::vector<ListItem> {
public:
    // At index (-1: at the end), or in order when sorted. The index, or -1
    // for an index beyond the end.
    int Insert(std::u16string_view text, int index, bool sorted);
    bool Erase(std::size_t index);
    // The first line after start (-1: from the top, wrapping round) that
    // begins with text, or equals it when exact, ignoring case; -1 if none.
    int Find(const char16_t* text, int start, bool exact) const;
};

// Case-insensitive order of two texts (Latin letters and the Latin-1 range).
int CompareNoCase(std::u16string_view a, std::u16string_view b);

}  // namespace platform::controls
