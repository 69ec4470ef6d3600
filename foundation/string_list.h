// A list of owned wide strings (the names of the installed skins).
#pragma once

#include <windows.h>

#include "foundation/dyn_array.h"

class StringList : public DynArray {
public:
    StringList();

    // Appends a heap copy (null stays null); the new slot, or null.
    WCHAR** AppendCopy(const WCHAR* text);
    // Ascending, case ignored; equal names keep no particular order.
    void Sort();
    // The string at index, or null.
    const WCHAR* Item(INT index) const;
};
