// Message boxes drawn as the device draws them: a caption, an icon beside
// the text, a row of buttons; modal over their owner until a button is
// tapped, or answered at once from the device's answer queue.
#include "platform/shell/message_box.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "platform/device/journal.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/solid_fill.h"
#include "platform/window/modal.h"
#include "platform/window/window.h"

namespace {

constexpr char16_t kClassName[] = u"MsgBox";

// The position in Box::buttons is the left-to-right order on screen and the index that pressed
// holds. Layout fills rect in client coordinates, so painting and hit testing share it.
struct Button {
    int id;
    std::u16string label;
    RECT rect;
};

// One box from layout to answer. It lives on the stack of MessageBoxW while the window keeps a
// bare pointer to it, so the window must be gone before the box is. An answer of 0 means not
// answered yet, which is why a button's id must not be 0; pressed is an index into buttons, or -1
// for none.
struct Box {
    std::u16string text;
    UINT style = 0;
    std::vector<Button> buttons;
    RECT textRect{};
    RECT iconRect{};
    int pressed = -1;
    int answer = 0;
};

// The innermost box of this thread. ShowBox saves the outer value and puts it back, so a box
// opened from within another box's loop nests properly.
thread_local HWND currentBox = nullptr;

// Whole pixels per layout unit, rounded down but at least 1: 96 dpi gives 1, 144 still 1, 192
// gives 2.
int Scale() { return std::max(1, GetDeviceCaps(nullptr, LOGPIXELSY) / 96); }

// The two fonts are shared by every thread and kept for the life of the process. Callers select
// the font and put their old one back, but must not delete it.
HFONT BoxFont() {
    static std::mutex mutex;
    static HFONT fonts[2] = {};
    std::lock_guard lock(mutex);
    const int dpi = GetDeviceCaps(nullptr, LOGPIXELSY);
    HFONT& font = fonts[dpi >= 192 ? 1 : 0];
    if (!font) {
        LOGFONTW lf{};
        // Nine points in pixels, rounded: 96 dpi gives (864 + 36) / 72 = 12, 192 dpi gives 24. The
        // minus sign asks for character height rather than cell height.
        lf.lfHeight = -((9 * dpi + 36) / 72);
        lf.lfWeight = FW_NORMAL;
        const std::u16string face = u"Tahoma";
        // The copy leaves out the terminator; the zeroed LOGFONTW supplies it.
        std::copy(face.begin(), face.end(), lf.lfFaceName);
        font = CreateFontIndirectW(&lf);
    }
    return font;
}

// Plain OK boxes and unknown types both take the default, so the list is not empty for any style.
// MessageBoxW relies on that when it picks an answer itself.
std::vector<Button> ButtonsOf(UINT style) {
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, u"OK", {}}, {IDCANCEL, u"Cancel", {}}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, u"Abort", {}}, {IDRETRY, u"Retry", {}}, {IDIGNORE, u"Ignore", {}}};
    case MB_YESNOCANCEL: return {{IDYES, u"Yes", {}}, {IDNO, u"No", {}}, {IDCANCEL, u"Cancel", {}}};
    case MB_YESNO: return {{IDYES, u"Yes", {}}, {IDNO, u"No", {}}};
    case MB_RETRYCANCEL: return {{IDRETRY, u"Retry", {}}, {IDCANCEL, u"Cancel", {}}};
    default: return {{IDOK, u"OK", {}}};
    }
}

// A round sign in the icon's colour with its letter: x for errors, ! for
// warnings, ? for questions, i for information.
void PaintIcon(HDC dc, const RECT& r, UINT icon) {
    // The information look is the starting point; a question changes only the letter and keeps the
    // blue.
    COLORREF colour = RGB(0, 51, 153);
    const char16_t* mark = u"i";
    switch (icon) {
    case MB_ICONHAND: colour = RGB(192, 0, 0); mark = u"X"; break;
    case MB_ICONEXCLAMATION: colour = RGB(204, 136, 0); mark = u"!"; break;
    case MB_ICONQUESTION: mark = u"?"; break;
    default: break;
    }
    HBRUSH brush = CreateSolidBrush(colour);
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Ellipse(dc, r.left, r.top, r.right, r.bottom);
    // The old objects go back first, because a brush or pen must not be deleted while a device
    // context still has it selected.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
    LOGFONTW lf{};
    // The letter is two thirds of the sign's height: a 24-pixel sign gives -16.
    lf.lfHeight = -(r.bottom - r.top) * 2 / 3;
    lf.lfWeight = FW_BOLD;
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    RECT t = r;
    DrawTextW(dc, mark, 1, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, oldFont);
    DeleteObject(font);
}

void Paint(HWND w, Box& box) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    if (!dc) return;
    const int s = Scale();
    RECT client;
    GetClientRect(w, &client);
    // WM_ERASEBKGND draws nothing, so the whole client area has to be filled here.
    platform::gdi::FillSolid(dc, client, RGB(255, 255, 255));
    HGDIOBJ oldFont = SelectObject(dc, BoxFont());
    if (box.style & MB_ICONMASK) PaintIcon(dc, box.iconRect, box.style & MB_ICONMASK);
    SetBkMode(dc, TRANSPARENT);
    // Set after the icon, since PaintIcon leaves the text colour white.
    SetTextColor(dc, RGB(0, 0, 0));
    RECT text = box.textRect;
    DrawTextW(dc, box.text.c_str(), static_cast<int>(box.text.size()), &text, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    for (std::size_t i = 0; i < box.buttons.size(); ++i) {
        const Button& b = box.buttons[i];
        const bool down = static_cast<int>(i) == box.pressed;
        platform::gdi::FillSolid(dc, b.rect, down ? RGB(0, 51, 153) : RGB(255, 255, 255));
        platform::gdi::FrameSolid(dc, b.rect, RGB(0, 0, 0), s);
        SetTextColor(dc, down ? RGB(255, 255, 255) : RGB(0, 0, 0));
        RECT label = b.rect;
        DrawTextW(dc, b.label.c_str(), static_cast<int>(b.label.size()), &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    SelectObject(dc, oldFont);
    EndPaint(w, &ps);
}

// Gives the index, not the button id, or -1 in the gaps and outside. PtInRect leaves out the right
// and bottom edges.
int ButtonAt(const Box& box, POINT p) {
    for (std::size_t i = 0; i < box.buttons.size(); ++i)
        if (PtInRect(&box.buttons[i].rect, p)) return static_cast<int>(i);
    return -1;
}

LRESULT BoxProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // The Box arrives as the creation parameter and is kept in the window's extra bytes.
        // Messages that come before this one find null there and get the default handling.
        SetWindowLongW(w, 0, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    Box* box = reinterpret_cast<Box*>(GetWindowLongW(w, 0));
    if (!box) return DefWindowProcW(w, message, wParam, lParam);
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_PAINT: Paint(w, *box); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
        box->pressed = ButtonAt(*box, p);
        // With the capture held, the release arrives here even when the pen has left the window,
        // so the button cannot stay drawn as pressed.
        if (box->pressed >= 0) SetCapture(w);
        InvalidateRect(w, nullptr, FALSE);
        return 0;
    case WM_LBUTTONUP: {
        const int was = box->pressed;
        box->pressed = -1;
        if (GetCapture() == w) ReleaseCapture();
        InvalidateRect(w, nullptr, FALSE);
        // Only a press and a release on the same button count. Pressing Yes (index 0) and letting
        // go over No (index 1) or a gap answers nothing.
        if (was >= 0 && ButtonAt(*box, p) == was) box->answer = box->buttons[static_cast<std::size_t>(was)].id;
        return 0;
    }
    // The window is not destroyed here; setting the answer ends the modal loop and ShowBox
    // destroys it. A Yes/No or Abort/Retry/Ignore box has no cancelling button, so it stays open.
    case WM_CLOSE: {
        // Closing answers with the button that cancels, when there is one.
        for (const Button& b : box->buttons)
            if (b.id == IDCANCEL || (box->buttons.size() == 1 && b.id == IDOK)) box->answer = b.id;
        return 0;
    }
    default: return DefWindowProcW(w, message, wParam, lParam);
    }
}

void RegisterBoxClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSW wc{};
        wc.style = CS_GLOBALCLASS;
        wc.lpfnWndProc = BoxProc;
        // Room for the Box pointer that BoxProc keeps at offset 0.
        wc.cbWndExtra = static_cast<int>(sizeof(LONG_PTR));
        wc.lpszClassName = kClassName;
        RegisterClassW(&wc);
    });
}

// Lays the box out on the screen: its window rectangle.
RECT Layout(Box& box) {
    const int s = Scale();
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    const int margin = 8 * s;
    // A 240-pixel screen at scale 1 gives 224; an 800-pixel one stops at 300.
    const int width = std::min(screenW - 16 * s, 300 * s);
    const int border = GetSystemMetrics(SM_CXBORDER);
    const int clientW = width - 2 * border;
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, BoxFont());
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    const int icon = (box.style & MB_ICONMASK) ? 24 * s : 0;
    const int textLeft = margin + (icon ? icon + margin : 0);
    RECT text{textLeft, margin, clientW - margin, margin};
    // DT_CALCRECT draws nothing and moves the bottom to fit the wrapped text. Font, width and the
    // other flags must match those in Paint, or the lines break differently there.
    DrawTextW(dc, box.text.c_str(), static_cast<int>(box.text.size()), &text, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    // Measuring may narrow the rectangle to the longest line; the full width is restored for
    // painting.
    text.right = clientW - margin;
    box.textRect = text;
    box.iconRect = {margin, margin, margin + icon, margin + icon};
    const int buttonH = tm.tmHeight + 10 * s;
    const int top = std::max<int>(text.bottom, margin + icon) + margin;
    int total = 0;
    // The first pass only measures: with left at 0, right holds the button's width until the
    // second pass moves it into place.
    for (Button& b : box.buttons) {
        SIZE size{};
        GetTextExtentPoint32W(dc, b.label.c_str(), static_cast<int>(b.label.size()), &size);
        const int bw = std::max<int>(56 * s, size.cx + 16 * s);
        b.rect = {0, top, bw, top + buttonH};
        total += bw;
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    const int gap = 6 * s;
    total += gap * (static_cast<int>(box.buttons.size()) - 1);
    // The row is centred. With a client width of 222 and two 56-pixel buttons at scale 1, total is
    // 118 and x is 52, so the buttons span 52 to 108 and 114 to 170.
    int x = (clientW - total) / 2;
    for (Button& b : box.buttons) {
        const int bw = b.rect.right;
        b.rect.left = x;
        b.rect.right = x + bw;
        x += bw + gap;
    }
    const int clientH = top + buttonH + margin;
    const int height = clientH + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYBORDER);
    // A box taller than the screen starts at 0, which keeps its caption in view.
    const int left = (screenW - width) / 2, y = std::max(0, (screenH - height) / 2);
    return {left, y, left + width, y + height};
}

// Climbs from a child window to the window that holds it, because disabling just the child would
// leave the rest of the owner usable. Null stays null.
HWND TopLevel(HWND w) {
    while (w && (GetWindowLongW(w, GWL_STYLE) & WS_CHILD)) w = GetParent(w);
    return w;
}

bool Answered(void* context) { return static_cast<Box*>(context)->answer != 0; }

// Returns the chosen button's id, or 0 when the window could not be created or the loop ended
// without an answer.
int ShowBox(HWND owner, Box& box, const std::u16string& caption) {
    RegisterBoxClass();
    const RECT r = Layout(box);
    owner = TopLevel(platform::LocalOwner(owner));
    HWND w = CreateWindowExW(WS_EX_TOPMOST, kClassName, caption.c_str(), WS_POPUP | WS_CAPTION | WS_BORDER, r.left, r.top,
                             r.right - r.left, r.bottom - r.top, owner, nullptr, nullptr, &box);
    if (!w) return 0;
    // An owner that was already disabled is left alone, so an inner box does not enable a window
    // that an outer one still blocks.
    const bool disableOwner = owner && IsWindowEnabled(owner);
    if (disableOwner) EnableWindow(owner, FALSE);
    HWND outer = currentBox;
    currentBox = w;
    ShowWindow(w, SW_SHOW);
    UpdateWindow(w);
    platform::RunModalLoop(w, Answered, &box);
    currentBox = outer;
    // Enabled before the box is destroyed, so that activation can return to the owner instead of
    // passing to another window.
    if (disableOwner) EnableWindow(owner, TRUE);
    DestroyWindow(w);
    // The owner may have been destroyed while the loop ran.
    if (owner && IsWindow(owner)) SetActiveWindow(owner);
    return box.answer;
}

}  // namespace

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style) {
    Box box;
    box.text = text ? text : u"";
    box.style = style;
    box.buttons = ButtonsOf(style);
    const std::u16string title = caption ? caption : u"Error";
    int answer = 0;
    const char* by = "queue";
    // A queued answer is used up by this call and no window is created; it is returned without
    // being compared with the box's buttons.
    if (!platform::TakeMessageBoxAnswer(&answer)) {
        by = "tap";
        answer = ShowBox(owner, box, title);
        if (answer == 0) {
            // Nobody can answer (headless, nothing queued): the box goes as if closed.
            by = "none";
            // One button answers with its own id; a Yes/No box has no Cancel, so it counts as No.
            answer = box.buttons.size() == 1 ? box.buttons.front().id
                                             : (style & MB_TYPEMASK) == MB_YESNO ? IDNO : IDCANCEL;
        }
    }
    platform::JournalWrite("message-box", {{"caption", title},
                                           {"text", box.text},
                                           {"style", static_cast<std::int64_t>(style)},
                                           {"answer", answer},
                                           {"by", by}});
    return answer;
}

namespace platform {

// Null when the calling thread shows no box; boxes of other threads are not seen.
HWND CurrentMessageBox() { return currentBox; }

}  // namespace platform
