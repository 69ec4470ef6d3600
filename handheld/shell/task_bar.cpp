/*
 * Draws the bar along the bottom of the screen and turns taps on it into two callbacks. The window
 * procedure and the TaskBar methods meet in one file-wide state, so there is one bar at a time:
 * the methods change the state and invalidate the window, and the next paint reads it back. Create
 * has to come first, because it resets that state; a title or panel flag set earlier is lost. A
 * tap counts when the pen goes down and comes up in the same part of the bar.
 */
#include "handheld/shell/task_bar.h"

#include "platform/gdi/solid_fill.h"

#include <algorithm>
#include <string>

#include "handheld/shell/led_lights.h"
#include "platform/device/device.h"

namespace handheld {
namespace {

constexpr const char16_t* kTaskBarClass = u"HHTaskBar";
constexpr COLORREF kBarColour = RGB(0x1F, 0x2E, 0x4A);
constexpr COLORREF kButtonColour = RGB(0x3A, 0x4F, 0x78);
constexpr COLORREF kButtonShownColour = RGB(0x6C, 0x8E, 0xD0);
constexpr COLORREF kKeyColour = RGB(0xF0, 0xF0, 0xF0);
constexpr COLORREF kLedColour = RGB(0x4C, 0xE0, 0x5A);

// Create resets this as a whole. Destroy leaves it alone, so Title still answers after the window
// is gone.
struct BarState {
    void (*onButton)(void*) = nullptr;
    void (*onMenu)(void*) = nullptr;
    void* context = nullptr;
    std::u16string title;
    bool panelShown = false;
    // Both flags live from pen down to pen up and remember where the press began: on the button,
    // or left of it in menuPressed.
    bool pressed = false;
    bool menuPressed = false;
};

BarState bar;

// The button is a square at the right end of the bar.
RECT ButtonOnBar(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    // The client area starts at 0, so bottom is the bar's height. The button is one and a half
    // times as wide as it is high: on a bar of 240 by 26 it runs from 201 to 240.
    const int side = static_cast<int>(client.bottom);
    return RECT{client.right - side * 3 / 2, 0, client.right, client.bottom};
}

// A small keyboard: three rows of keys and a space bar.
void DrawKeyboardGlyph(HDC dc, const RECT& button) {
    const int w = static_cast<int>(button.right - button.left);
    const int h = static_cast<int>(button.bottom - button.top);
    // The glyph takes 17 units across (6 keys of 2, 5 gaps of 1) and 11 down, within a button of
    // about 19 by 13. A height of 26 gives units of 2 pixels and a glyph of 34 by 22. The minimum
    // of 1 keeps the keys visible on a bar lower than 13 pixels.
    const int unit = std::max(1, h / 13);
    const int keysAcross = 6;
    const int key = 2 * unit, gap = unit;
    const int width = keysAcross * key + (keysAcross - 1) * gap;
    const int height = 4 * key + 3 * gap;
    const int left = static_cast<int>(button.left) + (w - width) / 2;
    const int top = static_cast<int>(button.top) + (h - height) / 2;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < keysAcross; ++col) {
            const int x = left + col * (key + gap), y = top + row * (key + gap);
            platform::gdi::FillSolid(dc, RECT{x, y, x + key, y + key}, kKeyColour);
        }
    const int y = top + 3 * (key + gap);
    platform::gdi::FillSolid(dc, RECT{left + key + gap, y, left + width - key - gap, y + key}, kKeyColour);
}

void PaintBar(HWND window) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(window, &ps);
    RECT client{};
    GetClientRect(window, &client);
    platform::gdi::FillSolid(dc, client, kBarColour);
    const RECT button = ButtonOnBar(window);
    // The program in front, as the device's title bar names it; lighter
    // while the pen holds it down.
    if (bar.menuPressed) platform::gdi::FillSolid(dc, RECT{0, 0, button.left, client.bottom}, kButtonColour);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0xFF, 0xFF, 0xFF));
    RECT text = client;
    text.left += client.bottom / 3;
    text.right = button.left;
    DrawTextW(dc, bar.title.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    // A press flips the colour the button has at rest, which previews the toggle: light while
    // pressed with the panel hidden, dark while pressed with the panel shown.
    platform::gdi::FillSolid(dc, button, bar.panelShown != bar.pressed ? kButtonShownColour : kButtonColour);
    DrawKeyboardGlyph(dc, button);
    // A lit LED: a small green light left of the button.
    if (AnyLedLit()) {
        // On a bar 26 high this is a square of 6 pixels, 12 left of the button and 10 from the
        // top. The LEDs are read while painting, so a change shows at the next repaint.
        const int side = std::max(4, static_cast<int>(client.bottom) / 4);
        const int x = static_cast<int>(button.left) - side * 2, y = (static_cast<int>(client.bottom) - side) / 2;
        platform::gdi::FillSolid(dc, RECT{x, y, x + side, y + side}, kLedColour);
    }
    EndPaint(window, &ps);
}

bool InButton(HWND window, LPARAM lParam) {
    const RECT b = ButtonOnBar(window);
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    return PtInRect(&b, p) != FALSE;
}

LRESULT TaskBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            PaintBar(window);
            return 0;
        // PaintBar fills the whole client area itself; erasing first would make the bar flicker.
        case WM_ERASEBKGND:
            return 1;
        case WM_LBUTTONDOWN:
            (InButton(window, lParam) ? bar.pressed : bar.menuPressed) = true;
            // With the capture the pen up arrives here even when the pen has left the bar, so the
            // pressed look can't get stuck.
            SetCapture(window);
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        case WM_LBUTTONUP: {
            if (!bar.pressed && !bar.menuPressed) return 0;
            const bool button = bar.pressed;
            // The flags and the capture are given up before a callback runs. The menu callback may
            // open a window that takes the capture itself, and releasing it afterwards would take
            // it away again.
            bar.pressed = bar.menuPressed = false;
            ReleaseCapture();
            InvalidateRect(window, nullptr, FALSE);
            RECT client{};
            GetClientRect(window, &client);
            const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // The client test is needed besides the button test: a point above the bar is not in
            // the button either, and would pass for a tap on the title.
            if (!PtInRect(&client, p) || InButton(window, lParam) != button) return 0;
            if (button && bar.onButton) bar.onButton(bar.context);
            if (!button && bar.onMenu) bar.onMenu(bar.context);
            return 0;
        }
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

bool TaskBar::Create(void (*onButton)(void* context), void (*onMenu)(void* context), void* context) {
    bar = BarState{};
    bar.onButton = onButton;
    bar.onMenu = onMenu;
    bar.context = context;
    WNDCLASSW wc{};
    wc.lpfnWndProc = TaskBarProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kTaskBarClass;
    // On a second Create this fails because the class exists already, which does no harm; the
    // result that counts is the window's.
    RegisterClassW(&wc);
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    const int barHeight = platform::Device::Current().profile().taskBarHeight;
    // The bar never takes the activation from the program in front.
    window_ = CreateWindowExW(WS_EX_NOACTIVATE, kTaskBarClass, u"", WS_POPUP | WS_VISIBLE, 0, height - barHeight, width,
                              barHeight, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    return window_ != nullptr;
}

void TaskBar::Destroy() {
    if (window_) DestroyWindow(window_);
    window_ = nullptr;
}

void TaskBar::Resize() {
    if (!window_) return;
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    const int barHeight = platform::Device::Current().profile().taskBarHeight;
    MoveWindow(window_, 0, height - barHeight, width, barHeight, TRUE);
}

void TaskBar::SetPanelShown(bool shown) {
    bar.panelShown = shown;
    if (window_) InvalidateRect(window_, nullptr, FALSE);
}

void TaskBar::SetTitle(const std::u16string& title) {
    if (title == bar.title) return;
    bar.title = title;
    if (window_) InvalidateRect(window_, nullptr, FALSE);
}

const std::u16string& TaskBar::Title() const { return bar.title; }

RECT TaskBar::ButtonRect() const {
    RECT r = ButtonOnBar(window_);
    RECT w{};
    GetWindowRect(window_, &w);
    // The popup has no border or caption, so client and window share one origin and the window's
    // corner is the whole offset.
    OffsetRect(&r, w.left, w.top);
    return r;
}

}  // namespace handheld
