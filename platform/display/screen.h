// The screen of this process: its visible top-level windows composited in
// z-order onto the desktop. Without a handheld a program runs alone with
// this private screen; the handheld composites the screens of all programs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/base/types.h"
#include "platform/gdi/surface.h"
#include "platform/window/desktop.h"

namespace platform {

// The screen as it looks now, of the profile's size.
Surface ComposeScreen();
// The same into a surface kept by the caller, made anew only when the
// screen's size changed: a frame each time without a new allocation.
void ComposeScreenInto(Surface& screen);

// The pixels of one window (its whole window rectangle, clipped to its
// top-level window) as they were last painted; empty for a bad window.
Surface CaptureWindow(HWND window);

// The surface that a window paints on: its own for a top-level window, its
// top-level window's for a child; null for a bad window.
std::shared_ptr<Surface> WindowSurface(HWND window);

// Writes the screen, or one window, as a PNG file at the host path and
// notes it in the journal. False when the window is bad or the file cannot
// be written.
bool TakeScreenshot(const std::filesystem::path& path, HWND window = nullptr);

}  // namespace platform
