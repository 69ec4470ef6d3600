/*
 * Shows a popup list of items and reports the index of the one tapped. Open lays out the rows,
 * creates the window and takes the capture, so that taps on other windows come to MenuProc too;
 * MenuProc then tracks the pen and ends in Close. All state sits in one file-wide object and
 * TaskMenu has no fields, so a temporary TaskMenu() acts on the same menu and a new Open replaces
 * the old one. Closing re-enters MenuProc through the capture messages, which makes the order of
 * steps there matter.
 */
#include "handheld/shell/task_menu.h"

#include "platform/gdi/solid_fill.h"

#include <algorithm>

namespace handheld {
namespace {

constexpr const char16_t* kMenuClass = u"HHTaskMenu";
constexpr COLORREF kFace = RGB(0xF4, 0xF4, 0xF4);
constexpr COLORREF kEdge = RGB(0x40, 0x40, 0x40);
constexpr COLORREF kHot = RGB(0x31, 0x6A, 0xC5);
constexpr COLORREF kLine = RGB(0xA0, 0xA0, 0xA0);

struct MenuState {
    HWND window = nullptr;
    // Runs parallel to rects, index by index. Separators have an entry too, so the index given to
    // onPick counts them.
    std::vector<TaskMenuItem> items;
    std::vector<RECT> rects;  // client pixels
    // The item under the pen, or -1 for none.
    int hot = -1;
    void (*onPick)(void*, int) = nullptr;
    void* context = nullptr;
    // A tap outside closed the menu: it is hidden, and keeps the pen until
    // that tap ends, so the tap does nothing else.
    bool dismissing = false;
};

MenuState menu;

void Paint(HWND window) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(window, &ps);
    RECT client{};
    GetClientRect(window, &client);
    platform::gdi::FillSolid(dc, client, kEdge);
    RECT inner = client;
    // The edge colour was laid over everything, so shrinking by one pixel leaves a one-pixel
    // frame.
    InflateRect(&inner, -1, -1);
    platform::gdi::FillSolid(dc, inner, kFace);
    SetBkMode(dc, TRANSPARENT);
    for (std::size_t i = 0; i < menu.items.size(); ++i) {
        const RECT& r = menu.rects[i];
        const TaskMenuItem& item = menu.items[i];
        if (item.text.empty()) {
            const int mid = static_cast<int>(r.top + r.bottom) / 2;
            platform::gdi::FillSolid(dc, RECT{r.left + 4, mid, r.right - 4, mid + 1}, kLine);
            continue;
        }
        const bool hot = static_cast<int>(i) == menu.hot;
        if (hot) platform::gdi::FillSolid(dc, r, kHot);
        SetTextColor(dc, hot ? RGB(0xFF, 0xFF, 0xFF) : RGB(0, 0, 0));
        // The tick's column is a square as wide as the row is high. Text starts after it whether
        // or not the item is checked, which keeps the names aligned.
        const int tick = static_cast<int>(r.bottom - r.top);
        if (item.checked) {
            RECT mark{r.left, r.top, r.left + tick, r.bottom};
            DrawTextW(dc, u"\u2713", -1, &mark, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        RECT text{r.left + tick, r.top, r.right - 4, r.bottom};
        DrawTextW(dc, item.text.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
    EndPaint(window, &ps);
}

int ItemAt(LPARAM lParam) {
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    for (std::size_t i = 0; i < menu.rects.size(); ++i)
        if (!menu.items[i].text.empty() && PtInRect(&menu.rects[i], p)) return static_cast<int>(i);
    return -1;
}

LRESULT MenuProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: Paint(window); return 0;
        case WM_ERASEBKGND: return 1;
        case WM_LBUTTONDOWN: {
            RECT client{};
            GetClientRect(window, &client);
            // With the capture a point can lie left of or above the window. The GET_X and GET_Y
            // macros keep the sign, where a plain LOWORD would turn -5 into 65531.
            const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (!PtInRect(&client, p)) {
                // A tap anywhere else on the screen only closes the menu: it
                // goes at once, and the rest of the tap still comes here.
                menu.dismissing = true;
                // The dismissing flag is already set here, so a capture change caused by hiding
                // doesn't close the menu early. The capture is then taken again for the rest of
                // the tap.
                ShowWindow(window, SW_HIDE);
                SetCapture(window);
                return 0;
            }
            menu.hot = ItemAt(lParam);
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (menu.dismissing) return 0;
            menu.hot = ItemAt(lParam);
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        case WM_CAPTURECHANGED:
            // Another window took the pen: the menu is no longer in charge.
            if (!menu.dismissing && reinterpret_cast<HWND>(lParam) != window) TaskMenu().Close();
            return 0;
        case WM_LBUTTONUP: {
            if (menu.dismissing) {
                TaskMenu().Close();
                return 0;
            }
            const int at = ItemAt(lParam);
            // The pen must come up on the highlighted item. Otherwise the highlight goes and the
            // menu stays open.
            if (at < 0 || at != menu.hot) {
                menu.hot = -1;
                InvalidateRect(window, nullptr, FALSE);
                return 0;
            }
            auto onPick = menu.onPick;
            void* context = menu.context;
            // The menu closes before the callback runs, so a callback that opens a new menu
            // doesn't have it closed behind its back.
            TaskMenu().Close();
            if (onPick) onPick(context, at);
            return 0;
        }
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

bool TaskMenu::Open(POINT bottomLeft, std::vector<TaskMenuItem> items, void (*onPick)(void*, int), void* context) {
    Close();
    WNDCLASSW wc{};
    wc.lpfnWndProc = MenuProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kMenuClass;
    RegisterClassW(&wc);
    HDC dc = GetDC(nullptr);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    // Eight pixels of air for each row of text.
    const int line = static_cast<int>(metrics.tmHeight) + 8;
    int width = 0;
    for (const auto& item : items) {
        SIZE size{};
        GetTextExtentPoint32W(dc, item.text.c_str(), static_cast<int>(item.text.size()), &size);
        width = std::max(width, static_cast<int>(size.cx));
    }
    ReleaseDC(nullptr, dc);
    // One row height for the tick's column, one as slack at the right, and 2 for the frame. With
    // rows of 24 and a widest text of 100 the menu is 150 wide.
    width += 2 * line + 2;
    menu = MenuState{};
    int y = 1;
    for (const auto& item : items) {
        // Rows stack from y = 1, inside the frame. An item, a separator and an item with rows of
        // 24 take 1 to 25, 25 to 32 and 32 to 56, for a total height of 57.
        const int height = item.text.empty() ? 7 : line;
        menu.rects.push_back(RECT{1, y, width - 1, y + height});
        y += height;
    }
    const int height = y + 1;
    menu.items = std::move(items);
    menu.onPick = onPick;
    menu.context = context;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    // Pushes the menu left when it would run off the right edge: on a screen of 240, a width of
    // 150 asked for at 120 starts at 90. A menu wider than the screen starts at 0.
    const int left = std::max(0, std::min(static_cast<int>(bottomLeft.x), screenWidth - width));
    // Above the task bar and the panel, and never the program's activation.
    menu.window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kMenuClass, u"", WS_POPUP | WS_VISIBLE, left,
                                  std::max(0, static_cast<int>(bottomLeft.y) - height), width, height, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!menu.window) return false;
    SetCapture(menu.window);
    return true;
}

void TaskMenu::Close() {
    if (!menu.window) return;
    HWND window = menu.window;
    // Cleared first, because ReleaseCapture sends WM_CAPTURECHANGED at once and MenuProc answers
    // with another Close. That inner call finds no window and returns, so the window is destroyed
    // once.
    menu.window = nullptr;
    if (GetCapture() == window) ReleaseCapture();
    DestroyWindow(window);
}

// During a dismissing tap this is already false, while Window still returns the hidden window.
bool TaskMenu::IsOpen() const { return menu.window != nullptr && !menu.dismissing; }

HWND TaskMenu::Window() const { return menu.window; }

RECT TaskMenu::ItemRect(int index) const {
    // A closed menu or an index out of range gives an empty rectangle.
    if (!menu.window || index < 0 || index >= static_cast<int>(menu.rects.size())) return RECT{};
    RECT r = menu.rects[static_cast<std::size_t>(index)];
    RECT w{};
    GetWindowRect(menu.window, &w);
    OffsetRect(&r, w.left, w.top);
    return r;
}

}  // namespace handheld
