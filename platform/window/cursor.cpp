// The device shows no pointer; the cursor is kept so that the wait cursor
// a program shows during long work can be seen in the journal.
#include "platform/window/cursor.h"

#include <atomic>

#include "platform/device/journal.h"

namespace {

// The two system cursors are these numbers as handles.
constexpr ULONG_PTR kArrow = 32512;
constexpr ULONG_PTR kWait = 32514;

std::atomic<ULONG_PTR> current{kArrow};

HCURSOR AsHandle(ULONG_PTR v) { return reinterpret_cast<HCURSOR>(v); }

}  // namespace

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
    const auto id = reinterpret_cast<ULONG_PTR>(name);
    if (instance || (id != kArrow && id != kWait)) return nullptr;
    return AsHandle(id);
}

HCURSOR SetCursor(HCURSOR cursor) {
    ULONG_PTR wanted = reinterpret_cast<ULONG_PTR>(cursor);
    if (wanted != kWait) wanted = kArrow;
    const ULONG_PTR old = current.exchange(wanted);
    if (old != wanted) platform::JournalWrite("cursor", {{"shape", wanted == kWait ? "wait" : "arrow"}});
    return AsHandle(old);
}

HCURSOR GetCursor() { return AsHandle(current.load()); }
