// The shell's task bar: a window of class "HHTaskBar" across the bottom of
// the screen, as high as the profile's task bar, which the input method
// measures to leave room below its panel. It names the program in front
// (a tap there opens the input method menu) and, at its right end, has the
// input panel button that shows and hides the panel.
#pragma once

#include <string>

#include <windows.h>

namespace handheld {

class TaskBar {
public:
    // onButton runs when the input panel button is tapped, onMenu when the
    // bar left of it is.
    bool Create(void (*onButton)(void* context), void (*onMenu)(void* context), void* context);
    void Destroy();
    // Follows a turned screen.
    void Resize();
    // Draws the button pressed in while the panel shows.
    void SetPanelShown(bool shown);
    // The name of the program in front; drawn again only when it changed.
    void SetTitle(const std::u16string& title);
    const std::u16string& Title() const;

    HWND Window() const { return window_; }
    // The input panel button, in screen pixels.
    RECT ButtonRect() const;

private:
    HWND window_ = nullptr;
};

}  // namespace handheld
