// The Pocket PC menu bar: a strip along the bottom of the screen with the
// buttons of a toolbar description and, unless hidden, the input-panel
// button. Two buttons sit left and right of the input-panel button, as the
// device's soft keys do. A tapped button posts its command to the bar's
// parent (posted, because a command often replaces the bar itself), or
// opens the popup it names.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/controls/control_look.h"
#include "platform/base/lasterror.h"
#include "platform/controls/control_state.h"
#include "platform/controls/menu.h"
#include "platform/kernel/resource.h"
#include "platform/window/desktop.h"

namespace platform::controls {

namespace {

// Builds, lays out and runs a strip of command buttons along the bottom of the screen.
// SHCreateMenuBar reads the buttons from a resource and passes them in a CreateInfo to a new
// window, whose WM_CREATE moves them into its MenuBar and registers the window under its parent.
// After that Handle receives the messages. Layout stores the rectangles that Paint and ButtonAt
// read, so it must run after a change of size, of the buttons or of their hidden bits. The map
// from parent to bar is shared by all bars and guarded by barsMutex.
struct BarButton {
    int command = 0;
    BYTE state = TBSTATE_ENABLED;
    BYTE style = 0;
    int image = I_IMAGENONE;
    std::u16string label;
    int popup = NOMENU;
    RECT rect{};
};

// State of one bar window. parent receives the commands and is also the key in Bars(). The bar
// owns menu and destroys it in WM_NCDESTROY.
struct MenuBar {
    HWND parent = nullptr;
    HMENU menu = nullptr;
    std::vector<BarButton> buttons;
    bool sipButton = true;
    RECT sipRect{};
    int pressed = -1;  // index, or -2 for the input-panel button
};

// Lives on the stack of SHCreateMenuBar and is read during WM_CREATE, inside CreateWindowExW. Its
// buttons are moved out there, so the list is not to be used afterwards.
struct CreateInfo {
    HWND parent;
    HMENU menu;
    std::vector<BarButton> buttons;
    bool sipButton;
};

std::mutex barsMutex;
// Parent window to bar window. The map is allocated once and not freed, so it still exists for a
// bar destroyed while static objects are being torn down. Hold barsMutex around each use.
std::unordered_map<HWND, HWND>& Bars() {
    static auto* bars = new std::unordered_map<HWND, HWND>;
    return *bars;
}
void (*sipToggle)() = nullptr;

void Layout(HWND w, MenuBar& b) {
    RECT client;
    GetClientRect(w, &client);
    const int s = look::Scale();
    // With a client area 240 wide and 26 high the input-panel button is 26 * 3 / 2 = 39 wide.
    // Without that button the width is 0 and the same arithmetic gives its room to the others.
    const int sipWidth = b.sipButton ? client.bottom * 3 / 2 : 0;
    std::vector<BarButton*> shown;
    for (BarButton& button : b.buttons)
        if (!(button.state & TBSTATE_HIDDEN)) shown.push_back(&button);
    // One or two shown buttons flank the centre: at 240 x 26 the input-panel button spans 101 to
    // 140, the first button 0 to 101 and the second 140 to 240. A single button keeps the left
    // place and the right stays empty.
    if (shown.size() == 2 || shown.size() == 1) {
        const int mid = client.right / 2;
        b.sipRect = {mid - sipWidth / 2, 0, mid - sipWidth / 2 + sipWidth, client.bottom};
        shown[0]->rect = {0, 0, b.sipRect.left, client.bottom};
        if (shown.size() == 2) shown[1]->rect = {b.sipRect.right, 0, client.right, client.bottom};
    } else {
        b.sipRect = {client.right - sipWidth, 0, client.right, client.bottom};
        // At least 1, because the division below would otherwise be by zero when no button is
        // shown. Three buttons at 240 x 26 share the 201 pixels left of the input-panel button, 67
        // each.
        const int n = std::max<int>(1, static_cast<int>(shown.size()));
        const int each = b.sipRect.left / n;
        for (int i = 0; i < static_cast<int>(shown.size()); ++i)
            shown[static_cast<std::size_t>(i)]->rect = {i * each, 0, (i + 1) * each, client.bottom};
    }
    (void)s;
}

// A keyboard in a box of 16 x 10 units: two rows of five keys, one unit square and three units
// apart, and a long key below them. The last key of a row covers units 14 to 15 and so just clears
// the frame.
void PaintSipGlyph(HDC dc, const RECT& r, COLORREF ink) {
    const int s = look::Scale();
    const int w = 16 * s, h = 10 * s;
    const int x = (r.left + r.right - w) / 2, y = (r.top + r.bottom - h) / 2;
    look::Frame(dc, {x, y, x + w, y + h}, ink, s);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 5; ++col)
            look::Fill(dc, {x + 2 * s + col * 3 * s, y + 2 * s + row * 3 * s, x + 3 * s + col * 3 * s, y + 3 * s + row * 3 * s}, ink);
    look::Fill(dc, {x + 4 * s, y + 7 * s, x + w - 4 * s, y + 8 * s}, ink);
}

void Paint(HWND w, MenuBar& b) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    if (!dc) return;
    RECT client;
    GetClientRect(w, &client);
    const int s = look::Scale();
    look::Fill(dc, client, look::kLightGrey);
    HGDIOBJ oldFont = SelectObject(dc, look::DialogFont());
    for (std::size_t i = 0; i < b.buttons.size(); ++i) {
        const BarButton& button = b.buttons[i];
        // Layout leaves the rectangle of a hidden button as it was, so drawing and hit testing
        // must both test the bit and not rely on an empty rectangle.
        if (button.state & TBSTATE_HIDDEN) continue;
        const bool down = static_cast<int>(i) == b.pressed;
        if (down) look::Fill(dc, button.rect, look::kHighlight);
        const bool enabled = button.state & TBSTATE_ENABLED;
        look::Text(dc, button.label, button.rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS,
                   down ? look::kHighlightText : enabled ? look::kInk : look::kGrey);
    }
    if (b.sipButton) {
        const bool down = b.pressed == -2;
        if (down) look::Fill(dc, b.sipRect, look::kHighlight);
        PaintSipGlyph(dc, b.sipRect, down ? look::kHighlightText : look::kInk);
    }
    // Drawn last, because the button rectangles start at the top edge and a pressed button's
    // highlight would cover the line.
    look::Fill(dc, {0, 0, client.right, s}, look::kInk);
    SelectObject(dc, oldFont);
    EndPaint(w, &ps);
}

// Returns an index into buttons, -2 for the input-panel button or -1 for none, the same values
// that pressed holds. Hidden buttons are skipped but still counted in the index.
int ButtonAt(const MenuBar& b, POINT p) {
    if (b.sipButton && PtInRect(&b.sipRect, p)) return -2;
    for (std::size_t i = 0; i < b.buttons.size(); ++i)
        if (!(b.buttons[i].state & TBSTATE_HIDDEN) && PtInRect(&b.buttons[i].rect, p)) return static_cast<int>(i);
    return -1;
}

void Tapped(HWND w, MenuBar& b, int index) {
    if (index == -2) {
        if (sipToggle) sipToggle();
        return;
    }
    const BarButton button = b.buttons[static_cast<std::size_t>(index)];
    // A disabled button is still highlighted while the pen is down on it, but the tap ends here.
    if (!(button.state & TBSTATE_ENABLED)) return;
    // Null when the button names no popup, the bar has no menu or the menu has no popup at that
    // position. In each case the button falls back to posting its command.
    HMENU popup = button.popup != NOMENU && b.menu ? GetSubMenu(b.menu, button.popup) : nullptr;
    if (popup) {
        RECT r;
        GetWindowRect(w, &r);
        // The button's left edge is relative to the bar, so the bar's screen position is added.
        // Aligning the popup's bottom with the bar's top makes it open upwards.
        TrackPopupMenuEx(popup, TPM_LEFTALIGN | TPM_BOTTOMALIGN, r.left + button.rect.left, r.top, b.parent, nullptr);
        return;
    }
    PostMessageW(b.parent, WM_COMMAND, MAKEWPARAM(button.command, 0), 0);
}

LRESULT Handle(HWND w, MenuBar& b, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETTINGCHANGE:
        // The screen turned: along the bottom of the new work area.
        if (wParam == SETTINGCHANGE_RESET) {
            const RECT work = platform::WorkArea();
            const int height = GetSystemMetrics(SM_CYMENU);
            MoveWindow(w, 0, work.bottom - height, work.right, height, TRUE);
            Layout(w, b);
            InvalidateRect(w, nullptr, TRUE);
        }
        return 0;
    case WM_CREATE: {
        auto* info = static_cast<CreateInfo*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        b.parent = info->parent;
        b.menu = info->menu;
        b.buttons = std::move(info->buttons);
        b.sipButton = info->sipButton;
        Layout(w, b);
        std::lock_guard lock(barsMutex);
        // A newer bar for the same parent takes the entry over from the older one.
        Bars()[b.parent] = w;
        return 0;
    }
    case WM_DESTROY: {
        std::lock_guard lock(barsMutex);
        auto it = Bars().find(b.parent);
        // Erase only an entry that still names this window. When a bar is replaced before the old
        // one is destroyed, the entry already belongs to the new bar and must stay.
        if (it != Bars().end() && it->second == w) Bars().erase(it);
        return 0;
    }
    case WM_NCDESTROY:
        if (b.menu) DestroyMenu(b.menu);
        b.menu = nullptr;
        return DefWindowProcW(w, message, wParam, lParam);
    case WM_PAINT: Paint(w, b); return 0;
    // Paint fills the whole client area, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: Layout(w, b); return 0;
    case WM_LBUTTONDOWN:
        b.pressed = ButtonAt(b, PenPoint(lParam));
        // Capture brings the pen-up here even when the pen leaves the bar, so pressed is reset and
        // the highlight goes away.
        if (b.pressed != -1) SetCapture(w);
        InvalidateRect(w, nullptr, FALSE);
        return 0;
    case WM_LBUTTONUP: {
        const int was = b.pressed;
        // Reset before Tapped, so the bar is already at rest while a popup is open or the
        // input-panel toggle runs.
        b.pressed = -1;
        if (GetCapture() == w) ReleaseCapture();
        InvalidateRect(w, nullptr, FALSE);
        // A tap counts only when the pen lifts on the button it came down on. Asking ButtonAt
        // again also ensures that the index passed on exists in the present list.
        if (was != -1 && ButtonAt(b, PenPoint(lParam)) == was) Tapped(w, b, was);
        return 0;
    }
    case TB_BUTTONCOUNT: return static_cast<LRESULT>(b.buttons.size());
    case TB_DELETEBUTTON:
        if (wParam >= b.buttons.size()) return FALSE;
        b.buttons.erase(b.buttons.begin() + static_cast<std::ptrdiff_t>(wParam));
        Layout(w, b);
        InvalidateRect(w, nullptr, FALSE);
        return TRUE;
    case TB_COMMANDTOINDEX:
        // The first match wins when several buttons share a command. The index counts hidden
        // buttons too, as TB_GETBUTTON and TB_DELETEBUTTON expect.
        for (std::size_t i = 0; i < b.buttons.size(); ++i)
            if (b.buttons[i].command == static_cast<int>(wParam)) return static_cast<LRESULT>(i);
        return -1;
    case TB_GETBUTTON: {
        auto* out = reinterpret_cast<TBBUTTON*>(lParam);
        if (!out || wParam >= b.buttons.size()) return FALSE;
        const BarButton& button = b.buttons[wParam];
        *out = TBBUTTON{};
        out->iBitmap = button.image;
        out->idCommand = button.command;
        out->fsState = button.state;
        out->fsStyle = button.style;
        // Points into the bar's own label, so it holds only as long as that button stays in place
        // in the list.
        out->iString = reinterpret_cast<INT_PTR>(button.label.c_str());
        return TRUE;
    }
    case TB_GETBUTTONTEXTW: {
        for (const BarButton& button : b.buttons)
            if (button.command == static_cast<int>(wParam)) {
                // With a null buffer only the length is returned. Otherwise the buffer needs room
                // for the label and its closing zero; labels come from a 128-character read, so
                // 128 is enough.
                if (auto* out = reinterpret_cast<LPWSTR>(lParam)) {
                    std::copy(button.label.begin(), button.label.end(), out);
                    out[button.label.size()] = 0;
                }
                return static_cast<LRESULT>(button.label.size());
            }
        return -1;
    }
    case TB_ENABLEBUTTON:
    case TB_HIDEBUTTON:
    case TB_CHECKBUTTON:
    case TB_ISBUTTONENABLED: {
        for (BarButton& button : b.buttons) {
            if (button.command != static_cast<int>(wParam)) continue;
            const BYTE bit = message == TB_ENABLEBUTTON || message == TB_ISBUTTONENABLED ? TBSTATE_ENABLED
                             : message == TB_HIDEBUTTON                              ? TBSTATE_HIDDEN
                                                                                     : TBSTATE_CHECKED;
            if (message == TB_ISBUTTONENABLED) return (button.state & bit) != 0;
            // A nonzero low word sets the bit and zero clears it. Hiding an enabled button turns
            // state 0x04 into 0x0C, and showing it again gives 0x04.
            button.state = LOWORD(lParam) ? static_cast<BYTE>(button.state | bit) : static_cast<BYTE>(button.state & ~bit);
            // Hiding or showing can change the whole arrangement: going from three shown buttons
            // to two moves the input-panel button to the middle.
            Layout(w, b);
            InvalidateRect(w, nullptr, FALSE);
            return TRUE;
        }
        return FALSE;
    }
    default: return DefWindowProcW(w, message, wParam, lParam);
    }
}

// The toolbar description: menu number, button count, seven words a button.
bool ReadDescription(HINSTANCE instance, UINT id, std::vector<BarButton>* buttons, WORD* menuId) {
    HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(id), RT_RCDATA);
    if (!found) return false;
    const auto* data = static_cast<const unsigned char*>(LockResource(LoadResource(instance, found)));
    const DWORD size = SizeofResource(instance, found);
    if (!data || size < 4) return false;
    auto word = [&](std::size_t i) {
        WORD v;
        // Copied byte by byte, so the resource data need not be aligned for a WORD.
        std::memcpy(&v, data + 2 * i, 2);
        return v;
    };
    *menuId = word(0);
    const std::size_t count = word(1);
    // The count comes from the resource and is checked before any button is read. Two buttons need
    // 2 * (2 + 14) = 32 bytes.
    if (size < 2 * (2 + 7 * count)) return false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = 2 + 7 * i;
        BarButton button;
        button.image = word(at);
        button.command = word(at + 1);
        button.state = static_cast<BYTE>(word(at + 2));
        button.style = static_cast<BYTE>(word(at + 3));
        WCHAR label[128] = {};
        if (LoadStringW(instance, word(at + 4), label, 128) > 0) button.label = label;
        // Words are unsigned, so 0xFFFF arrives in the int as 65535 and compares equal to NOMENU.
        button.popup = word(at + 6);
        buttons->push_back(std::move(button));
    }
    return true;
}

}  // namespace

LRESULT MenuBarProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    return WithState<MenuBar>(w, message, wParam, lParam, Handle);
}

}  // namespace platform::controls

BOOL SHCreateMenuBar(SHMENUBARINFO* info) {
    using namespace platform::controls;
    // The structure must reach through hwndMB, which is written on success; clrBk after it may be
    // absent.
    if (!info || info->cbSize < offsetof(SHMENUBARINFO, hwndMB) + sizeof(HWND) || !IsWindow(info->hwndParent)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    EnsureClasses();
    CreateInfo create{info->hwndParent, nullptr, {}, !(info->dwFlags & SHCMBF_HIDESIPBUTTON)};
    if (!(info->dwFlags & SHCMBF_EMPTYBAR)) {
        WORD menuId = 0;
        if (!ReadDescription(info->hInstRes, info->nToolBarId, &create.buttons, &menuId)) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return FALSE;
        }
        // A menu that fails to load does not stop the bar: its buttons then post their commands
        // instead of opening popups.
        if (menuId) create.menu = LoadMenuW(info->hInstRes, MAKEINTRESOURCEW(menuId));
    }
    const int height = GetSystemMetrics(SM_CYMENU);
    const DWORD style = WS_POPUP | ((info->dwFlags & SHCMBF_HIDDEN) ? 0 : WS_VISIBLE);
    const RECT work = platform::WorkArea();
    // The owner is the top-level window, while commands and the lookup in SHFindMenuBar use
    // hwndParent itself. The address of create is good only for the length of this call.
    HWND bar = CreateWindowExW(WS_EX_NOACTIVATE, MENUBAR_CLASS, u"", style, 0, work.bottom - height, work.right, height, TopLevelOf(info->hwndParent), nullptr,
                               info->hInstRes, &create);
    if (!bar) {
        if (create.menu) DestroyMenu(create.menu);
        return FALSE;
    }
    info->hwndMB = bar;
    return TRUE;
}

HWND SHFindMenuBar(HWND window) {
    std::lock_guard lock(platform::controls::barsMutex);
    auto it = platform::controls::Bars().find(window);
    return it == platform::controls::Bars().end() ? nullptr : it->second;
}

namespace platform {

// One function serves all bars; null turns the button's action off but leaves the button drawn.
void SetMenuBarSipButton(void (*toggle)()) { controls::sipToggle = toggle; }

}  // namespace platform
