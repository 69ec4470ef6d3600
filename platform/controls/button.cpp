// Buttons: push buttons, check boxes, radio buttons and group boxes. A tap
// that is let go inside the button clicks it: an automatic check box
// toggles, an automatic radio button is checked and the others of its
// group are cleared, and the parent gets BN_CLICKED.
#include <algorithm>
#include <string>

#include "platform/controls/control_look.h"
#include "platform/controls/control_state.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"

namespace platform::controls {

namespace {

// What one button window remembers between messages. Its type is not kept here but read from the
// window style each time, so BM_SETSTYLE takes effect at once.
struct Button {
    HFONT font = nullptr;
    int check = BST_UNCHECKED;
    bool pushed = false;   // the pen holds it down over the button
    bool focused = false;
    // Set from pen down until release or loss of capture. It stays set while the pen strays
    // outside, when pushed goes off, so that coming back can press the button again.
    bool tracking = false;
};

int TypeOf(HWND w) { return static_cast<int>(StyleOf(w) & BS_TYPEMASK); }
bool IsRadio(int type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }
bool IsCheck(int type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}
bool IsPush(int type) { return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON; }

// A group can hold other kinds of control, whose low style bits mean something else, so the class
// is checked before the type. The others are cleared by message, which makes each one update and
// repaint itself; BM_SETCHECK sends the parent nothing.
void UncheckGroupOthers(HWND w) {
    for (HWND other : GroupOf(w)) {
        WCHAR name[16] = {};
        GetClassNameW(other, name, 16);
        if (other != w && std::u16string_view(name) == WC_BUTTON && TypeOf(other) == BS_AUTORADIOBUTTON)
            SendMessageW(other, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// Reached by pen, by the space key and by BM_CLICK. Types other than the three automatic ones keep
// their check mark and only notify the parent.
void Click(HWND w, Button& b) {
    const int type = TypeOf(w);
    if (type == BS_AUTOCHECKBOX) {
        b.check = b.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    } else if (type == BS_AUTO3STATE) {
        // Goes round unchecked (0), checked (1), indeterminate (2) and back to 0.
        b.check = (b.check + 1) % 3;
    } else if (type == BS_AUTORADIOBUTTON) {
        b.check = BST_CHECKED;
        UncheckGroupOthers(w);
    }
    InvalidateRect(w, nullptr, FALSE);
    // Comes after the state change, so a parent that asks for BM_GETCHECK in its handler gets the
    // new value.
    NotifyCommand(w, BN_CLICKED);
}

void PaintPush(HDC dc, const RECT& r, const Button& b, bool enabled, bool isDefault, const std::u16string& text) {
    const int s = look::Scale();
    const COLORREF line = enabled ? look::kInk : look::kGrey;
    look::Fill(dc, r, b.pushed ? look::kHighlight : look::kFace);
    look::Frame(dc, r, line, isDefault ? 2 * s : s);
    look::Text(dc, text, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
               b.pushed ? look::kHighlightText : enabled ? look::kInk : look::kGrey);
    if (b.focused && !b.pushed) look::FocusFrame(dc, {r.left + 3 * s, r.top + 3 * s, r.right - 3 * s, r.bottom - 3 * s});
}

void PaintMark(HDC dc, const RECT& r, const Button& b, bool enabled, int type, const std::u16string& text,
               HBRUSH background, COLORREF textColour) {
    const int s = look::Scale();
    FillRect(dc, &r, background);
    const int height = r.bottom - r.top;
    // The mark is at most 13 scaled pixels and shrinks in a lower button. At scale 1 and height 20
    // the side is 13 and it starts (20 - 13) / 2 = 3 below the top.
    const int side = std::min(height, 13 * s);
    const int top = r.top + (height - side) / 2;
    const RECT box{r.left, top, r.left + side, top + side};
    const COLORREF line = enabled ? look::kInk : look::kGrey;
    const COLORREF inside = b.pushed ? look::kLightGrey : look::kFace;
    if (IsRadio(type)) {
        look::Circle(dc, box, line, inside);
        if (b.check == BST_CHECKED) {
            // For a side of 13 this is 3, which leaves a dot 7 wide.
            const int inset = side * 3 / 10;
            look::Circle(dc, {box.left + inset, box.top + inset, box.right - inset, box.bottom - inset}, line, line);
        }
    } else {
        look::Fill(dc, box, inside);
        look::Frame(dc, box, line, s);
        if (b.check == BST_CHECKED) look::CheckMark(dc, box, line);
        if (b.check == BST_INDETERMINATE)
            look::Fill(dc, {box.left + 3 * s, box.top + 3 * s, box.right - 3 * s, box.bottom - 3 * s}, look::kGrey);
    }
    RECT textRect{box.right + 4 * s, r.top, r.right, r.bottom};
    const SIZE size = look::Measure(dc, text);
    look::Text(dc, text, textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS,
               enabled ? textColour : look::kGrey);
    if (b.focused) {
        const int textTop = r.top + (height - size.cy) / 2;
        // The focus frame surrounds the text, not the whole control, and is cut off at the
        // control's edges when the text is longer or taller.
        const LONG right = std::min<LONG>(r.right, textRect.left + size.cx + 2 * s);
        look::FocusFrame(dc, {textRect.left - 2 * s, std::max<LONG>(r.top, textTop - s), right,
                              std::min<LONG>(r.bottom, textTop + size.cy + s)});
    }
}

void PaintGroup(HDC dc, const RECT& r, bool enabled, const std::u16string& text, HBRUSH background, COLORREF colour) {
    const int s = look::Scale();
    FillRect(dc, &r, background);
    const SIZE size = look::Measure(dc, text);
    // The frame's top edge runs through the middle of the caption's height.
    const int mid = r.top + size.cy / 2;
    look::Frame(dc, {r.left, mid, r.right, r.bottom}, enabled ? look::kGrey : look::kLightGrey, s);
    if (text.empty()) return;
    RECT label{r.left + 6 * s, r.top, r.left + 10 * s + size.cx, r.top + size.cy};
    // Painted over the frame to open a gap for the caption, so it has to come after the frame and
    // before the text. At scale 1 a 40-pixel caption clears 6 to 50 and is drawn from 8.
    FillRect(dc, &label, background);
    look::Text(dc, text, {label.left + 2 * s, label.top, label.right, label.bottom}, DT_LEFT | DT_SINGLELINE,
               enabled ? colour : look::kGrey);
}

void Paint(HWND w, Button& b) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    if (!dc) return;
    RECT r;
    GetClientRect(w, &r);
    // Selected before any painting because the text is measured with the current font, and put
    // back before EndPaint gives up the device context.
    HGDIOBJ oldFont = SelectObject(dc, b.font ? b.font : look::DialogFont());
    const int type = TypeOf(w);
    const bool enabled = IsWindowEnabled(w);
    const std::u16string text = look::TextOf(w);
    // An owner-drawn button gets the plain push-button look here.
    if (IsPush(type) || type == BS_OWNERDRAW) {
        PaintPush(dc, r, b, enabled, type == BS_DEFPUSHBUTTON, text);
    } else {
        HBRUSH background = look::ParentColours(w, dc, WM_CTLCOLORSTATIC);
        // Read after ParentColours, so that a text colour set on the device context during that
        // call is the one used.
        const COLORREF colour = GetTextColor(dc);
        if (type == BS_GROUPBOX)
            PaintGroup(dc, r, enabled, text, background, colour);
        else
            PaintMark(dc, r, b, enabled, type, text, background, colour);
    }
    SelectObject(dc, oldFont);
    EndPaint(w, &ps);
}

bool Inside(HWND w, POINT p) {
    RECT r;
    GetClientRect(w, &r);
    return PtInRect(&r, p);
}

void SetPushed(HWND w, Button& b, bool pushed) {
    // Pen moves call this again and again; without this test each one would cause a repaint.
    if (b.pushed == pushed) return;
    b.pushed = pushed;
    InvalidateRect(w, nullptr, FALSE);
}

LRESULT Handle(HWND w, Button& b, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: Paint(w, b); return 0;
    // Reports the background as erased: Paint covers the whole client area, and erasing first
    // would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
        b.font = reinterpret_cast<HFONT>(wParam);
        if (lParam) InvalidateRect(w, nullptr, FALSE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(b.font);
    case WM_LBUTTONDOWN:
        if (TypeOf(w) == BS_GROUPBOX) return 0;
        SetFocus(w);
        // With the capture, moves and the release reach this window even when the pen is outside
        // it.
        SetCapture(w);
        b.tracking = true;
        SetPushed(w, b, true);
        return 0;
    case WM_MOUSEMOVE:
        if (b.tracking) SetPushed(w, b, Inside(w, PenPoint(lParam)));
        return 0;
    case WM_LBUTTONUP: {
        if (!b.tracking) return 0;
        b.tracking = false;
        // Worked out before ReleaseCapture, whose WM_CAPTURECHANGED clears pushed. The position is
        // tested again because the release may be at a point that no move reported.
        const bool clicked = b.pushed && Inside(w, PenPoint(lParam));
        SetPushed(w, b, false);
        ReleaseCapture();
        if (clicked) Click(w, b);
        return 0;
    }
    // Losing the capture part-way, say to another window, cancels the press without a click.
    case WM_CAPTURECHANGED:
        b.tracking = false;
        SetPushed(w, b, false);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE) SetPushed(w, b, true);
        return 0;
    case WM_KEYUP:
        // The click comes on release, and only if the button is still down, so a key-up whose
        // key-down went to another window does nothing.
        if (wParam == VK_SPACE && b.pushed) {
            SetPushed(w, b, false);
            Click(w, b);
        }
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        b.focused = message == WM_SETFOCUS;
        InvalidateRect(w, nullptr, FALSE);
        if (StyleOf(w) & BS_NOTIFY) NotifyCommand(w, b.focused ? BN_SETFOCUS : BN_KILLFOCUS);
        return 0;
    case WM_ENABLE: InvalidateRect(w, nullptr, FALSE); return 0;
    case WM_SETTEXT: {
        // The default procedure stores the text first, so that the repaint shows the new one.
        LRESULT r = DefWindowProcW(w, message, wParam, lParam);
        InvalidateRect(w, nullptr, FALSE);
        return r;
    }
    case BM_GETCHECK: return b.check;
    case BM_SETCHECK: {
        const int type = TypeOf(w);
        // Push buttons and group boxes have no check mark and ignore the message.
        if (!IsCheck(type) && !IsRadio(type)) return 0;
        int value = static_cast<int>(wParam);
        // Only three-state boxes can be indeterminate: on a plain check box 2 becomes 1, and an
        // unknown value such as 7 becomes 0 on any type. Checking a radio button this way does not
        // clear its group; only Click does that.
        if (value == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE) value = BST_CHECKED;
        if (value != BST_CHECKED && value != BST_INDETERMINATE) value = BST_UNCHECKED;
        if (b.check != value) {
            b.check = value;
            InvalidateRect(w, nullptr, FALSE);
        }
        return 0;
    }
    // The check value takes the low two bits and the flags lie above it: checked with focus is 1 |
    // 8 = 9.
    case BM_GETSTATE: return b.check | (b.pushed ? BST_PUSHED : 0) | (b.focused ? BST_FOCUS : 0);
    case BM_SETSTATE: SetPushed(w, b, wParam != 0); return 0;
    case BM_SETSTYLE:
        // Replaces the type bits alone; the other style bits and the current check value stay.
        SetWindowLongW(w, GWL_STYLE, static_cast<LONG_PTR>((StyleOf(w) & ~BS_TYPEMASK) | (wParam & BS_TYPEMASK)));
        if (lParam) InvalidateRect(w, nullptr, FALSE);
        return 0;
    case BM_CLICK:
        if (IsWindowEnabled(w)) Click(w, b);
        return 0;
    default: return DefWindowProcW(w, message, wParam, lParam);
    }
}

}  // namespace

LRESULT ButtonProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    return WithState<Button>(w, message, wParam, lParam, Handle);
}

}  // namespace platform::controls
