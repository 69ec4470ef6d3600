// The cursor. The device has no pointer to show; what counts is the wait
// cursor that programs show during long work, journaled as "cursor" with
// "shape" "wait" or "arrow" whenever it changes.
#pragma once

#include "../base/types.h"

#define IDC_ARROW (reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(32512)))
#define IDC_WAIT (reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(32514)))

// The system cursors IDC_ARROW and IDC_WAIT (the instance must be null).
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
inline HCURSOR LoadCursor(HINSTANCE instance, LPCWSTR name) { return LoadCursorW(instance, name); }
// Returns the previous cursor; null hides it (the arrow is shown then).
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
