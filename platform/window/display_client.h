// The message loop's side of a program's display connection.
#pragma once

#include <memory>

namespace platform::wm {

struct ThreadQueue;

// This program has (or had) a display connection.
bool DisplayClientConnected();

// Called by a loop that has nothing to deliver, without the lock: when the
// program is on the handheld's screen, sends what changed and waits a short
// while for more (true); a program whose handheld has gone gets WM_QUIT.
// Call only when DisplayClientConnected().
void DisplayClientWait(const std::shared_ptr<ThreadQueue>& queue);

}  // namespace platform::wm
