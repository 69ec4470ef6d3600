// The text shown on a key in the current state: on the keyboard and in the
// key preview.
#pragma once

#include <windows.h>

struct KeyboardWindow;

// The label buffer the keyboard uses; an Fx text is read to one less.
enum { kKeyLabelChars = 64 };

// Writes the label of key number key into out (capacity characters, always
// terminated) and returns 1, or returns 0 with out empty when the key shows
// no label. A label longer than the buffer is cut to fit it.
BOOL GetKeyLabel(const KeyboardWindow* kw, int key, WCHAR* out, int capacity);
