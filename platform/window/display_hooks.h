// What the window manager asks of the device's display. The window manager
// knows only its own process; the display (platform/display) carries
// windows, pen and posts between processes, and installs these hooks when
// it takes a role: the handheld serving the screen, or a program on it.
// Unset, the window manager runs alone with its private screen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/gdi/surface.h"
#include "platform/window/drive.h"

namespace platform {

namespace wm {
struct ThreadQueue;
}

// The handheld's own windows that stay above the programs' normal ones:
// topmost ones and those that never activate (the task bar, the panel).
bool IsShellWindow(DWORD exStyle);

// One top-level window of another process on the screen.
struct ClientWindowLayer {
    HWND window = nullptr;
    RECT rect{};
    const Surface* surface = nullptr;
};
// The other processes' windows, bottom first in each list: belowLocal under
// this process's normal windows (the programs behind it), aboveLocal above
// them and under its shell windows, topmost above everything.
struct ClientLayers {
    std::vector<ClientWindowLayer> belowLocal, aboveLocal, topmost;
};

// ---- installed by the display ------------------------------------------------------

// The handheld serving the screen: layers gives the other processes' windows
// to compose between this process's own (called under the window lock);
// takePen takes a pen that belongs to another process's window (true when
// it did). Null functions leave the process alone on its screen.
void SetDisplayServerHooks(ClientLayers (*layers)(), bool (*takePen)(PenKind kind, POINT screenPoint));

// A program on the handheld's screen: wait is called by a loop that has
// nothing to deliver, without the lock (it sends what changed and waits a
// short while for more; a program whose handheld has gone gets WM_QUIT);
// alive says the handheld is still there.
void SetDisplayClientHooks(void (*wait)(const std::shared_ptr<wm::ThreadQueue>& queue), bool (*alive)());

// Lets the display carry posts to windows of other processes: post is asked
// for a handle this process does not know, exists answers IsWindow for such
// handles, find answers FindWindowW by a title no window of this process
// has, toFront brings the program of such a handle to the front
// (SetForegroundWindow). Null functions (the default) make them fail.
struct RemoteWindowCalls {
    bool (*post)(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = nullptr;
    bool (*exists)(HWND window) = nullptr;
    HWND (*find)(const std::u16string& title) = nullptr;
    bool (*toFront)(HWND window) = nullptr;
};
void SetRemoteWindows(const RemoteWindowCalls& calls);

// ---- the window manager's side -----------------------------------------------------

namespace wm {

// The handheld's display server has installed its hooks.
bool ServingDisplay();
// The other processes' windows; empty when not serving.
ClientLayers OtherProcessLayers();
// True when the display took the pen for another process.
bool PenToOtherProcess(PenKind kind, POINT screenPoint);
// This program has (or had) a display connection: its loops wait on it.
bool OnDisplay();
void WaitOnDisplay(const std::shared_ptr<ThreadQueue>& queue);
// Connected, and the handheld still there.
bool DisplayAlive();

}  // namespace wm

}  // namespace platform
