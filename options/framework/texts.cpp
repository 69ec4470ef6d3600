#include "options/framework/texts.h"

WCHAR* LoadText(UINT id, WCHAR* buffer, int capacity, HINSTANCE module) {
    if (!buffer) buffer = sharedTextBuffer, capacity = kSharedTextChars;
    if (capacity <= 0) return buffer;
    buffer[0] = 0;
    // A size of 0 would ask for a pointer into the resource instead.
    if (capacity >= 3) LoadStringW(module ? module : resourceModule, id, buffer, capacity - 1);
    buffer[capacity - 1] = 0;
    return buffer;
}

WCHAR* LoadSharedText(UINT id, HINSTANCE module) { return LoadText(id, sharedTextBuffer, kSharedTextChars, module); }
