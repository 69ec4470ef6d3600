// The task bar's menu: the input methods of the device (the current one
// ticked) and "Options...", in a box standing on the task bar's left end.
// It is no modal loop: the handheld's own loop (the window's events, a
// script) keeps running while it is open. A tap on an item picks it; a tap
// anywhere else on the screen (another program's window too) closes it and
// does nothing else. It holds the pen while it is open.
#pragma once

#include <string>
#include <vector>

#include <windows.h>

namespace handheld {

struct TaskMenuItem {
    std::u16string text;  // empty: a separator line
    bool checked = false;
};

class TaskMenu {
public:
    // Opens the menu with its bottom left corner at the point (screen
    // pixels); onPick gets the index of the item tapped.
    bool Open(POINT bottomLeft, std::vector<TaskMenuItem> items, void (*onPick)(void* context, int index),
              void* context);
    void Close();
    bool IsOpen() const;
    HWND Window() const;
    // An item's place on the screen.
    RECT ItemRect(int index) const;
};

}  // namespace handheld
