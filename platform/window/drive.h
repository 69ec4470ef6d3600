// Driving the window system from outside: the handheld and tests inject pen
// and key input and run message loops up to a point on the device clock.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/base/types.h"

namespace platform {

enum class PenKind { Down, Move, Up };

// Queues pen input. When a message loop takes it, it goes to the window that
// gets it then: the capture window if there is one, else the topmost
// visible, enabled window under the point, children included (a disabled
// child leaves the point to its parent). It arrives as WM_LBUTTONDOWN,
// WM_MOUSEMOVE or WM_LBUTTONUP in that window's client coordinates, packed
// as MAKELPARAM of 16-bit signed values. A pen-down activates the top-level
// window it lands in, unless that window never activates. A move while the
// pen is up goes nowhere.
void InjectPen(PenKind kind, POINT screenPoint);

// Posts WM_KEYDOWN or WM_KEYUP for a virtual key to the focus window.
HWND InjectKey(int virtualKey, bool down);

// Dispatches what the calling thread's loop has now: posted messages, paint
// and due timers, without moving the clock. Returns the number dispatched.
// A WM_QUIT found is left in the queue for the program's own loop.
int RunMessagesUntilIdle();

// Runs the calling thread's messages and every timer due up to tick, moving
// the virtual clock from timer to timer, and leaves the clock at tick (the
// real clock sleeps instead). Returns false when it stopped at a WM_QUIT,
// which is left in the queue.
bool PumpUntil(std::uint64_t tick);

// When the calling thread's next timer is due on the device clock; nothing
// when it has none. A loop that waits for its user sleeps until then.
std::optional<std::uint64_t> NextTimerDue();

// How many windows of the process exist now, children included, on every
// thread: the figure that finds a window left behind over a long run.
int LiveWindowCount();

// Destroys every window of the calling thread and empties its queue and its
// timers (tests, and threads that end with windows open).
void DestroyThreadWindows();

}  // namespace platform
