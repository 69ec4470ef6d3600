// The one state object of the SIP window: everything the keyboard knows.
// Created with the window by CreateIMWindow and freed when it is destroyed.
// It holds a part per layer (docs/input-method.md, "Who owns the window's
// state"); the host's own fields are the callbacks, the geometry it reports
// and the windows. The host makes and frees the record
// (keyboard_window_life.cpp).
#pragma once

#include <sip.h>

#include "keyboard/files/settings_copy.h"
#include "keyboard/state/calculator_state.h"
#include "keyboard/state/key_layout.h"
#include "keyboard/state/pen_state.h"
#include "keyboard/state/skin_view.h"

struct KeyboardWindow {
    IIMCallback* callback = nullptr;
    void* secondCallback = nullptr;
    IMINFO imInfo{};

    PenState pen;            // keyboard/input
    SkinView view;           // keyboard/render
    KeyLayout layout;        // keyboard/layout
    SettingsCopy settings;   // filled by ApplySettings
    Calculator calculator;   // keyboard/calculator

    HWND window = nullptr;
    HWND parentWindow = nullptr;
    HINSTANCE instance = nullptr;

    KeyboardWindow();
    // The preview and the skin's images go first; every part then frees
    // what it holds.
    ~KeyboardWindow();
    KeyboardWindow(const KeyboardWindow&) = delete;
    KeyboardWindow& operator=(const KeyboardWindow&) = delete;
};
