// The dialog manager's record of a dialog window, kept after the three
// dialog slots of its extra bytes.
#pragma once

#include <vector>

#include "platform/base/types.h"
#include "platform/controls/dialog.h"

namespace platform::controls {

struct DialogRecord {
    HFONT font = nullptr;
    bool ownsFont = false;
    SIZE baseUnits{};  // average character width and line height of the font
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;
    HWND lastFocus = nullptr;
    std::vector<HBITMAP> bitmaps;  // pictures the template named, freed with the dialog
    int scrollTop = 0;             // how far its controls are scrolled up
    int contentHeight = 0;         // down to the lowest control's bottom, unscrolled
};

// A dialog whose controls reach below its window gets a vertical scroll bar
// (WS_VSCROLL) that moves them; one that fits again loses it, its controls
// back in place. Property sheets call it for their pages whenever they size
// them.
void FitDialogScroll(HWND dialog);

DialogRecord* RecordOf(HWND dialog);

// Average character width and height of a font, as dialog units use them.
SIZE BaseUnitsOf(HFONT font);
// Dialog units to pixels with those base units.
RECT UnitsToPixels(const RECT& units, SIZE base);

// A template found as a resource: its bytes and size, or null.
const void* FindDialogResource(HINSTANCE instance, LPCWSTR name, std::size_t* size);

// Makes the dialog of a template hidden, its controls, WM_INITDIALOG; the
// caller shows it. Null when the template is bad or a window cannot be made.
// asPage makes it a child without frame, as the pages of a sheet are.
HWND CreateDialogFromTemplate(HINSTANCE instance, const void* dialogTemplate, std::size_t size, HWND owner,
                              DLGPROC proc, LPARAM param, bool modal, bool asPage = false);

}  // namespace platform::controls
