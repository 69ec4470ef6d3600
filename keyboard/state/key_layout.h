// Where the keys are and what they do: the mode shown, the skin's description
// and scale, the key map and its letter variants, and the mode-switch
// failures already reported. A mode switch and the applied settings own it
// (keyboard/layout); everything else reads it.
#pragma once

#include <cstdlib>

#include <windows.h>

#include "keyboard/files/key_map.h"
#include "keyboard/files/skin_description.h"

struct KeyLayout {
    INT scale = 1;        // the skin's pixels are scale × scale on screen
    INT currentMode = 0;  // KeyboardMode
    KeyMap keyMap{};
    SkinDescription skin;
    WORD (*variantTable)[kKeyChars] = nullptr;  // letter variants of the key map, owned; null: none
    INT variantCount = 0;

    // Each kind of mode-switch failure is reported once until overcome.
    BOOL skinErrorReported = FALSE;
    BOOL keyMapErrorReported = FALSE;
    BOOL modeErrorReported = FALSE;
    // A failure that could not be shown yet (the quiet first seconds, or no
    // options program to start): its code, shown when it can be; 0 for none.
    INT pendingReport = 0;
    // Not even the fallback skin could be shown: the panel says so.
    BOOL cannotShowSkin = FALSE;

    KeyLayout() = default;
    ~KeyLayout() { std::free(variantTable); }
    KeyLayout(const KeyLayout&) = delete;
    KeyLayout& operator=(const KeyLayout&) = delete;
};
