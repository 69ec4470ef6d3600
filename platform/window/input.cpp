// Input state: activation, focus, capture, enabled windows, key states,
// character translation, and injected pen and key input. The active window,
// the focus and the capture are kept once per process.
#include "platform/base/lasterror.h"
#include "platform/kernel/tick.h"
#include "platform/window/display_hooks.h"
#include "platform/window/drive.h"
#include "platform/window/window_state.h"

namespace platform::wm {

namespace {

// ActivateTopLevel and the search for a successor in ForgetInputOf both rely on this test, so a
// window that fails it is neither activated nor chosen next.
bool Activatable(const Window& w) {
    return !w.parent && (w.style & WS_VISIBLE) && !(w.style & WS_DISABLED) && !(w.exStyle & WS_EX_NOACTIVATE) &&
           w.life == Life::Alive;
}

// The focus is looked up by handle, so one left over from a destroyed window counts as no focus.
bool FocusInside(const Window* w) {
    Window* f = Find(S().focus);
    return f && IsInside(w, f);
}

// The character a key makes with the US layout, or 0.
WCHAR CharacterOf(int vk, bool shift, bool caps, bool ctrl) {
    if (vk >= 'A' && vk <= 'Z') {
        // Control makes the codes 1 to 26 whatever shift and caps lock say: Ctrl+C gives 3.
        if (ctrl) return static_cast<WCHAR>(vk - 'A' + 1);
        // Shift and caps lock cancel each other out. With neither or both, 'A' (65) becomes 'a'
        // (97).
        return static_cast<WCHAR>(shift != caps ? vk : vk + 32);
    }
    if (ctrl) return 0;
    // The string is indexed by digit and starts with the sign over 0, so Shift+2 picks '@'.
    if (vk >= '0' && vk <= '9') return shift ? u")!@#$%^&*("[vk - '0'] : static_cast<WCHAR>(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<WCHAR>(u'0' + vk - VK_NUMPAD0);
    struct Pair {
        int vk;
        WCHAR plain, shifted;
    };
    static constexpr Pair kKeys[] = {
        {VK_BACK, 8, 8},       {VK_TAB, 9, 9},         {VK_RETURN, 13, 13},     {VK_ESCAPE, 27, 27},
        {VK_SPACE, u' ', u' '}, {VK_MULTIPLY, u'*', u'*'}, {VK_ADD, u'+', u'+'},  {VK_SUBTRACT, u'-', u'-'},
        {VK_DECIMAL, u'.', u'.'}, {VK_DIVIDE, u'/', u'/'}, {VK_OEM_1, u';', u':'}, {VK_OEM_PLUS, u'=', u'+'},
        {VK_OEM_COMMA, u',', u'<'}, {VK_OEM_MINUS, u'-', u'_'}, {VK_OEM_PERIOD, u'.', u'>'}, {VK_OEM_2, u'/', u'?'},
        {VK_OEM_3, u'`', u'~'}, {VK_OEM_4, u'[', u'{'}, {VK_OEM_5, u'\\', u'|'},  {VK_OEM_6, u']', u'}'},
        {VK_OEM_7, u'\'', u'"'},
    };
    for (const auto& k : kKeys)
        if (k.vk == vk) return shift ? k.shifted : k.plain;
    return 0;
}

}  // namespace

// Takes pen events in order until one belongs to the given queue and passes its filter. An event
// of this queue that the filter refuses stays at the front and ends the search, so later pen input
// cannot overtake it. Activation is only reported in out, as the window lock is held here.
bool RoutePenLocked(ThreadQueue& queue, HWND filter, UINT low, UINT high, bool remove, PenRouting* out) {
    auto& s = S();
    while (!s.pen.empty()) {
        auto e = s.pen.front();
        auto kind = static_cast<platform::PenKind>(e.kind);
        Window* w = Find(s.capture);
        // The tests in this block apply only without capture; a capturing window gets the event
        // wherever it lands.
        if (!w) {
            w = HitLocked(e.point);
            // The event is then dropped, not handed to a window further down.
            if (w && (TopLevelOf(w)->style & WS_DISABLED)) w = nullptr;
            if (kind == platform::PenKind::Move && !s.penDown) w = nullptr;  // a pen does not hover
        }
        POINT o = w ? ClientOriginOnScreen(*w) : POINT{};
        UINT message = kind == platform::PenKind::Down   ? WM_LBUTTONDOWN
                       : kind == platform::PenKind::Move ? WM_MOUSEMOVE
                                                         : WM_LBUTTONUP;
        WPARAM keys = kind == platform::PenKind::Up ? 0 : MK_LBUTTON;
        // With the client origin at (10, 50), a pen at (30, 80) is packed as (20, 30). Under
        // capture the values can be negative.
        MSG m{w ? w->hwnd() : nullptr, message, keys, MAKELPARAM(e.point.x - o.x, e.point.y - o.y), e.time, e.point};
        // Without capture, the frame (border, caption, scroll bars) gets
        // non-client messages in screen coordinates.
        int hit = w && !Find(s.capture) ? HitCodeLocked(*w, e.point) : HTCLIENT;
        if (hit != HTCLIENT && hit != HTNOWHERE) {
            // Both message families run in the same order, so the offset carries over:
            // WM_LBUTTONDOWN becomes WM_NCLBUTTONDOWN.
            m.message = message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
            m.wParam = static_cast<WPARAM>(hit);
            m.lParam = MAKELPARAM(e.point.x, e.point.y);
        }
        bool mine = w && w->queue.get() == &queue;
        // Two zeros mean no range. The test comes after the change to a non-client message, so the
        // range applies to what the loop would really get.
        if (mine && !((low == 0 && high == 0) || (m.message >= low && m.message <= high))) return false;
        if (mine && !MatchesFilterLocked(m.hwnd, filter)) return false;
        // A peek that does not remove leaves the pen state alone and asks for no activation; both
        // wait for the removing call.
        if (mine && !remove) {
            out->message = m;
            return true;
        }
        s.pen.pop_front();
        // Updated even when no window gets the event, since the next move is judged by it.
        s.penDown = kind != platform::PenKind::Up;
        s.cursor = e.point;
        if (!w) continue;
        if (!mine) {
            // The target is settled here, so the owning thread finds a finished message among its
            // posted ones.
            w->queue->posted.push_back(m);
            w->queue->wake.notify_all();
            continue;
        }
        out->message = m;
        if (kind == platform::PenKind::Down) out->activate = TopLevelOf(w)->hwnd();
        return true;
    }
    return false;
}

// Records the new active window under the lock before any message goes out, so a handler that asks
// already sees it. A child's handle stands for its top-level window, and one that is not
// activatable changes nothing.
void ActivateTopLevel(HWND window, bool bringToTop, int how) {
    HWND old;
    {
        auto lock = Locked();
        Window* w = TopLevelOf(Find(window));
        if (!w || !Activatable(*w)) return;
        if (bringToTop) ReorderLocked(*w, HWND_TOP);
        window = w->hwnd();
        old = S().active;
        // The window has already been raised if asked, but gets no second WM_ACTIVATE.
        if (old == window) return;
        S().active = window;
    }
    if (old && IsWindow(old)) SendMessageW(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(window));
    SendMessageW(window, WM_ACTIVATE, MAKEWPARAM(how, 0), reinterpret_cast<LPARAM>(old));
}

// Takes capture, activation and focus away from a window. What is lost is worked out in one locked
// pass and the messages follow after it, because their handlers may call back in and change the
// same state.
void ForgetInputOf(HWND window, bool destroying) {
    HWND captureLost = nullptr, nextActive = nullptr, newFocus = nullptr;
    bool wasActive = false, refocus = false;
    {
        auto lock = Locked();
        auto& s = S();
        Window* w = Find(window);
        if (!w) return;
        if (Window* c = Find(s.capture); c && IsInside(w, c)) {
            captureLost = s.capture;
            s.capture = nullptr;
        }
        if (FocusInside(w)) {
            refocus = true;
            // Only destruction hands the focus to a living parent; otherwise newFocus stays null
            // and the focus is cleared.
            if (destroying && w->parent && w->parent->life == Life::Alive) newFocus = w->parent->hwnd();
        }
        if (!w->parent && s.active == window) {
            wasActive = true;
            s.active = nullptr;
            // The list runs from the top down, so the uppermost candidate wins.
            for (Window* top : s.topLevels)
                if (top != w && Activatable(*top)) {
                    nextActive = top->hwnd();
                    break;
                }
        }
    }
    if (captureLost) SendMessageW(captureLost, WM_CAPTURECHANGED, 0, 0);
    if (wasActive) {
        SendMessageW(window, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(nextActive));
        // The active handle was cleared above, so unless a handler set it again no second
        // deactivation is sent. The stacking order stays as it is.
        if (nextActive) ActivateTopLevel(nextActive, false, WA_ACTIVE);
    }
    if (refocus) {
        bool still;
        {
            auto lock = Locked();
            Window* w = Find(window);
            // A handler may have moved the focus elsewhere by now, and then its choice stands.
            still = w && FocusInside(w);
        }
        if (still) SetFocus(newFocus);
    }
}

}  // namespace platform::wm

using namespace platform::wm;

// Activates the top-level window if needed, then moves the focus: WM_KILLFOCUS to the old window,
// then WM_SETFOCUS to the new. Each message is sent without the lock, so the state is read again
// afterwards. Success returns the focus held on entry, even if a handler moved it meanwhile.
HWND SetFocus(HWND window) {
    HWND top = nullptr, before;
    {
        auto lock = Locked();
        before = Find(S().focus) ? S().focus : nullptr;
        if (window) {
            Window* w = Find(window);
            if (!w || (w->style & WS_DISABLED)) {
                SetLastError(w ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
            if (S().focus == window) return window;
            Window* t = TopLevelOf(w);
            if (S().active != t->hwnd() && Activatable(*t)) top = t->hwnd();
        }
    }
    if (top) ActivateTopLevel(top, true, WA_ACTIVE);
    HWND old;
    {
        auto lock = Locked();
        // The WM_ACTIVATE handlers may have destroyed the window.
        if (window && !Find(window)) return nullptr;
        old = S().focus;
        // Such a handler may also have set this very focus, and that call sent the messages.
        if (old == window) return before;
        S().focus = window;
    }
    if (old && IsWindow(old)) SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    bool still;
    {
        auto lock = Locked();
        // If the WM_KILLFOCUS handler moved the focus or destroyed the window, WM_SETFOCUS would
        // be untrue and is left out.
        still = window && S().focus == window && Find(window);
    }
    if (still) SendMessageW(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return before;
}

HWND GetFocus() {
    auto lock = Locked();
    return Find(S().focus) ? S().focus : nullptr;
}

HWND SetActiveWindow(HWND window) {
    HWND old = GetActiveWindow();
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    ActivateTopLevel(window, true, WA_ACTIVE);
    return old;
}

HWND GetActiveWindow() {
    auto lock = Locked();
    return Find(S().active) ? S().active : nullptr;
}

BOOL SetForegroundWindow(HWND window) {
    bool (*remote)(HWND) = nullptr;
    {
        auto lock = Locked();
        // Only the pointer is copied under the lock; the call into the display happens after its
        // release.
        if (!Find(window)) remote = Remote().toFront;
    }
    // Another program's window: the display brings that program forward.
    if (remote && IsWindow(window)) return remote(window) ? TRUE : FALSE;
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    ActivateTopLevel(window, true, WA_ACTIVE);
    return TRUE;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

HWND SetCapture(HWND window) {
    HWND old;
    {
        auto lock = Locked();
        if (!Find(window)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        old = S().capture;
        S().capture = window;
    }
    // A window that captures again while holding the capture is not told that it lost it.
    if (old && old != window && IsWindow(old))
        SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    return old;
}

BOOL ReleaseCapture() {
    HWND old;
    {
        auto lock = Locked();
        old = S().capture;
        // Cleared before the message, so a handler that releases again finds no capture and the
        // calls do not go round in circles.
        S().capture = nullptr;
    }
    if (old && IsWindow(old)) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    auto lock = Locked();
    return Find(S().capture) ? S().capture : nullptr;
}

BOOL EnableWindow(HWND window, BOOL enable) {
    bool wasDisabled, loseFocus = false, loseCapture = false;
    {
        auto lock = Locked();
        Window* w = Find(window);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        wasDisabled = (w->style & WS_DISABLED) != 0;
        // Already in the wanted state: for an enabled window and enable TRUE both sides are false.
        // No WM_ENABLE is sent.
        if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
        if (enable) {
            w->style &= ~WS_DISABLED;
        } else {
            w->style |= WS_DISABLED;
            // Focus is given up for a child too, capture only when this window itself holds it.
            loseFocus = FocusInside(w);
            loseCapture = S().capture == window;
        }
    }
    if (loseFocus) SetFocus(nullptr);
    if (loseCapture) ReleaseCapture();
    SendMessageW(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
    auto lock = Locked();
    Window* w = Find(window);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

SHORT GetKeyState(int virtualKey) {
    auto lock = Locked();
    BYTE k = S().keys[static_cast<std::size_t>(virtualKey) & 0xFF];
    // The down bit moves to the sign bit and the toggle bit stays: 0x81 gives 0x8001, which
    // callers see as negative.
    return static_cast<SHORT>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

SHORT GetAsyncKeyState(int virtualKey) { return GetKeyState(virtualKey); }

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    auto lock = Locked();
    const auto& keys = S().keys;
    // Shift and control count while held (0x80), caps lock while switched on (0x01).
    bool shift = (keys[VK_SHIFT] | keys[VK_LSHIFT] | keys[VK_RSHIFT]) & 0x80;
    bool ctrl = (keys[VK_CONTROL] | keys[VK_LCONTROL] | keys[VK_RCONTROL]) & 0x80;
    bool caps = keys[VK_CAPITAL] & 0x01;
    WCHAR c = CharacterOf(static_cast<int>(msg->wParam & 0xFF), shift, caps, ctrl);
    if (!c) return FALSE;
    Window* w = Find(msg->hwnd);
    if (!w) return FALSE;
    // The character comes next, before any later key message.
    UINT charMessage = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    w->queue->posted.push_front({msg->hwnd, charMessage, c, msg->lParam, msg->time, msg->pt});
    w->queue->wake.notify_all();
    return TRUE;
}

namespace platform {

void InjectPen(PenKind kind, POINT screenPoint) {
    // On the handheld, a pen on another program's window goes to that program.
    if (wm::PenToOtherProcess(kind, screenPoint)) return;
    auto lock = wm::Locked();
    auto& s = wm::S();
    s.pen.push_back({static_cast<int>(kind), screenPoint, GetTickCount()});
    // The target is chosen only when a loop takes the event, so every thread queue still alive is
    // woken.
    for (auto& [id, weak] : s.queues)
        if (auto queue = weak.lock()) queue->wake.notify_all();
}

HWND InjectKey(int virtualKey, bool down) {
    HWND target = GetFocus();
    if (!target) target = GetActiveWindow();
    if (!target) return nullptr;
    // The repeat count is 1; a release also sets bits 30 and 31, giving 0xC0000001.
    LPARAM info = 1 | (down ? 0 : static_cast<LPARAM>(0xC0000000u));
    return PostMessageW(target, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(virtualKey), info) ? target : nullptr;
}

}  // namespace platform
