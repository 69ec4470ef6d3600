// The primary and the secondary language's key maps, swapped in place.
#pragma once

struct KeyboardWindow;

// Swaps to the other language (or back to the primary one when there is no
// secondary): its key map in place of the current one, the keys keeping their
// rectangles; a map that cannot be loaded gives way to "US".
void SwitchLanguage(KeyboardWindow* kw);
