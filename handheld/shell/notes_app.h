// The notes application of the shell: a window filling the screen above
// the task bar with a text box that has the focus. Whatever the keyboard
// types arrives in the text box as WM_CHAR and WM_KEYDOWN: characters,
// Backspace, Return, Tab, Delete and the arrows, Home and End. The text
// wraps between words, scrolls to keep the caret in view, and a tap puts
// the caret where it lands.
#pragma once

#include <string>

#include <windows.h>

namespace handheld {

class NotesApp {
public:
    // Creates the windows, brings them to the front and gives the text box
    // the focus. bottom is where the task bar begins.
    bool Create(int width, int bottom);
    void Destroy();
    // Follows a turned screen: the new width and task bar top.
    void Resize(int width, int bottom);

    HWND Window() const { return frame_; }
    HWND TextBox() const { return box_; }
    std::u16string Text() const;

private:
    HWND frame_ = nullptr;
    HWND box_ = nullptr;
};

}  // namespace handheld
