/*
 * Keeps the function pointers by which the window manager reaches the display, and gives an answer
 * when one is unset: no layers, pen not taken, no wait, not alive. The functions that call an
 * atomic hook load it once into a local and test that copy, so test and call use the same pointer.
 * The remote window calls live in shared state instead and are written under the window lock.
 */
#include "platform/window/display_hooks.h"

#include <atomic>

#include "platform/window/window_state.h"

namespace platform {

namespace {

// Read without the window lock (the pen, a loop about to wait), so atomic.
std::atomic<ClientLayers (*)()> layersHook{nullptr};
std::atomic<bool (*)(PenKind, POINT)> penHook{nullptr};
std::atomic<void (*)(const std::shared_ptr<wm::ThreadQueue>&)> waitHook{nullptr};
std::atomic<bool (*)()> aliveHook{nullptr};

}  // namespace

bool IsShellWindow(DWORD exStyle) { return (exStyle & (WS_EX_TOPMOST | WS_EX_NOACTIVATE)) != 0; }

void SetDisplayServerHooks(ClientLayers (*layers)(), bool (*takePen)(PenKind, POINT)) {
    layersHook = layers;
    penHook = takePen;
}

void SetDisplayClientHooks(void (*wait)(const std::shared_ptr<wm::ThreadQueue>&), bool (*alive)()) {
    // Stored before waitHook because OnDisplay tests only that one: a loop that sees it set can
    // already ask DisplayAlive.
    aliveHook = alive;
    waitHook = wait;
}

void SetRemoteWindows(const RemoteWindowCalls& calls) {
    auto lock = wm::Locked();
    wm::Remote().post = calls.post;
    wm::Remote().exists = calls.exists;
    wm::Remote().find = calls.find;
    wm::Remote().toFront = calls.toFront;
}

namespace wm {

bool ServingDisplay() { return layersHook.load() != nullptr; }

ClientLayers OtherProcessLayers() {
    auto layers = layersHook.load();
    return layers ? layers() : ClientLayers{};
}

bool PenToOtherProcess(PenKind kind, POINT screenPoint) {
    auto pen = penHook.load();
    return pen && pen(kind, screenPoint);
}

bool OnDisplay() { return waitHook.load() != nullptr; }

void WaitOnDisplay(const std::shared_ptr<ThreadQueue>& queue) {
    if (auto wait = waitHook.load()) wait(queue);
}

bool DisplayAlive() {
    auto alive = aliveHook.load();
    return alive && alive();
}

}  // namespace wm

}  // namespace platform
