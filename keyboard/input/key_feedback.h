// What the user hears or feels when the pen touches a key.
#pragma once

struct KeyboardWindow;

// The key sound of the settings, or a 40 ms pulse of the vibration motor
// when they ask for vibration; nothing when they are silent.
void PlayKeyFeedback(KeyboardWindow* kw);
