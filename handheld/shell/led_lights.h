// The device's notification LEDs as the handheld's window shows them: a
// small light on the task bar while any LED is on, and the screen image
// shaken by a pixel or two while the vibration LED is on, so that a key
// press that buzzes can be seen.
#pragma once

#include <functional>

namespace handheld {

// Starts following the LEDs of this process (the keyboard runs in it);
// changed runs after every switch. Stop() ends it.
void WatchLeds(std::function<void()> changed);
void StopWatchingLeds();

bool AnyLedLit();
// The LED the keyboard vibrates with is its stored "VibrateLED".
bool VibrationOn();

}  // namespace handheld
