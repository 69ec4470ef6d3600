// Reading a dialog template: the header, the font and every item, with
// names and resource numbers as they are written (0xFFFF + number).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace platform::controls {

// A class or text of a template: a name, or a number (atom or resource).
struct NameOrNumber {
    std::u16string name;
    int number = -1;  // >= 0 when given as 0xFFFF + number
};

struct TemplateItem {
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT units{};  // left, top, right, bottom in dialog units
    WORD id = 0;
    NameOrNumber windowClass;
    NameOrNumber text;
};

struct DialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT units{};
    NameOrNumber menu;
    NameOrNumber windowClass;
    std::u16string caption;
    int pointSize = 0;  // with DS_SETFONT
    std::u16string face;
    std::vector<TemplateItem> items;
};

// size: the bytes that may be read (SIZE_MAX when unknown, for indirect
// templates). Nothing for a template that runs past its end.
std::optional<DialogTemplate> ReadDialogTemplate(const void* data, std::size_t size);

// The class name of an item's atom (0x80 "button" ... 0x85 "combobox").
std::u16string ClassOfAtom(int atom);

}  // namespace platform::controls
