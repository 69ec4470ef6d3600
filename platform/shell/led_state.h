// The notification LEDs as the handheld shows them: the state each LED was
// last switched to in this process (the keyboard runs in the handheld's
// process), and a listener called on every switch, so the handheld's window
// can light its task-bar light and shake the screen while the vibration LED
// is on. Other processes' switches reach the journal only.
#pragma once

#include <functional>

namespace platform {

// 0 off, 1 on, 2 blinking; 0 for an LED never switched or one the device lacks.
int LedState(unsigned led);
// Called after every successful NLedSetDevice of this process, on the
// caller's thread; an empty function removes the listener.
void SetLedListener(std::function<void(unsigned led, int state)> listener);
// All LEDs off again, without a journal line or a call of the listener;
// for a new device.
void ResetLedStates();

}  // namespace platform
