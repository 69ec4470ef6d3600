// The shell's task bar: a window of class "HHTaskBar" across the bottom of
// the screen, as high as the profile's task bar, which the input method
// measures to leave room below its panel. It shows the program in front and,
// at its right end, the input panel button that shows and hides the panel.
#pragma once

#include <windows.h>

namespace handheld {

class TaskBar {
public:
    // onButton runs when the input panel button is tapped.
    bool Create(void (*onButton)(void* context), void* context);
    void Destroy();
    // Follows a turned screen.
    void Resize();
    // Draws the button pressed in while the panel shows.
    void SetPanelShown(bool shown);

    HWND Window() const { return window_; }
    // The input panel button, in screen pixels.
    RECT ButtonRect() const;

private:
    HWND window_ = nullptr;
};

}  // namespace handheld
