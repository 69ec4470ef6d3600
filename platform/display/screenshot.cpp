/*
 * Saves the composed screen, or one window's pixels, as a PNG and journals the shot only once the
 * file has been written.
 */
#include "platform/device/journal.h"
#include "platform/gdi/png_io.h"
#include "platform/display/screen.h"

namespace platform {

bool TakeScreenshot(const std::filesystem::path& path, HWND window) {
    Surface shot = window ? CaptureWindow(window) : ComposeScreen();
    if (shot.width <= 0 || shot.height <= 0 || !WritePng(path, shot)) return false;
    JournalWrite("screenshot", {{"path", path.string()}, {"window", static_cast<std::int64_t>(HandleValue(window))}});
    return true;
}

}  // namespace platform
