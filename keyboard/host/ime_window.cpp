/*
 * Creates the keyboard's child window and runs its window procedure. CreateIMWindow registers the
 * class, builds the KeyboardWindow and puts its pointer in the window's user data; from then on
 * KeyboardWndProc fetches that pointer and Dispatch routes paint, pen, timer and control messages
 * to the other parts. Once creation has succeeded the window owns the state: WM_DESTROY deletes
 * it, and nothing else may. Apart from WM_CREATE, messages arriving while the user data is 0 get
 * default processing.
 */
#include "keyboard/host/ime_window.h"

#include <new>

#include "foundation/registry_key.h"
#include "foundation/trace_log.h"
#include "keyboard/files/keyboard_contract.h"
#include "keyboard/host/control_messages.h"
#include "keyboard/host/rotation.h"
#include "keyboard/input/pen_tracking.h"
#include "keyboard/layout/apply_settings.h"
#include "keyboard/layout/mode_switch.h"
#include "keyboard/render/key_preview.h"
#include "keyboard/render/painting.h"
#include "keyboard/files/skin_files.h"
#include "keyboard/state/keyboard_window.h"
#include "keyboard/state/sip_geometry.h"

const WCHAR kKeyboardWindowClass[] = u"ZantroKeyboard";

namespace {

constexpr int kKeyboardChildId = 100;
constexpr DWORD kKeyboardVersion = 521;

void WriteVersion() {
    RegistryKey key(kKeyboardSettingsKey, HKEY_LOCAL_MACHINE);
    // If the key cannot be opened the version goes unwritten and the keyboard starts all the same.
    if (key.Open(u"", true)) key.WriteDword(u"Version", kKeyboardVersion);
}

}  // namespace

HWND CreateIMWindow(HWND sipManagerWindow, HINSTANCE instance) {
    ListSkins(nullptr);

    WNDCLASSW wc = {};
    wc.style = 0;
    wc.lpfnWndProc = KeyboardWndProc;
    wc.hInstance = instance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kKeyboardWindowClass;
    // Registration fails while a class of this name is still registered for the instance, so the
    // failure paths below unregister it.
    if (!RegisterClassW(&wc)) {
        TraceMessage(u"RegisterClass failed (Err:0x%X)\n", GetLastError());
        return nullptr;
    }

    KeyboardWindow* kw = new (std::nothrow) KeyboardWindow();
    if (!kw) {
        UnregisterClassW(kKeyboardWindowClass, instance);
        return nullptr;
    }
    kw->parentWindow = sipManagerWindow;
    GetWindowRect(sipManagerWindow, &kw->imInfo.rcSipRect);
    RECT rect = {};
    GetClientRect(sipManagerWindow, &rect);

    // The settings come before the window because its size is taken from the mode picture, checked
    // next.
    ApplySettings(kw);

    // The picture is measured in unscaled pixels: at scale 2, a panel 240 wide with a picture 80
    // high gives a window of 480 by 160. Without a picture the window fills the parent's client
    // area.
    if (kw->view.modeImage && kw->view.modeImageInfo) {
        rect.right = kw->layout.scale * CurrentPanelWidth(kw);
        rect.bottom = kw->layout.scale * kw->view.modeImageInfo->bmHeight;
    }
    TraceMessage(u"Creating SIP window (%d,%d,%d,%d)\n", rect.left, rect.top, rect.right, rect.bottom);

    HWND window = CreateWindowExW(0, kKeyboardWindowClass, u"", WS_CHILD | WS_VISIBLE | WS_BORDER, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, sipManagerWindow,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kKeyboardChildId)), instance, kw);
    kw->window = window;
    kw->instance = instance;
    if (window) {
        // Messages sent during CreateWindowExW find no state, because the pointer is attached only
        // here; handlers cannot count on seeing them.
        SetWindowLongW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(kw));
        kw->calculator.window = kw;
        TraceMessage(u"Creation successful\n");
    } else {
        kw->window = nullptr;
        TraceMessage(u"Creation failed\n");
    }

    WriteVersion();

    if (!window) {
        // The state was never attached to a window, so WM_DESTROY cannot have freed it.
        delete kw;
        // Deselect unregisters only with a window; a class left behind would
        // refuse every later Select and outlive the library.
        UnregisterClassW(kKeyboardWindowClass, instance);
        return nullptr;
    }
    return window;
}

namespace {

KeyboardWindow* StateOf(HWND window) { return reinterpret_cast<KeyboardWindow*>(GetWindowLongW(window, GWL_USERDATA)); }

// Key repeat runs in two stages. A window timer keeps firing until killed, so the delay timer is
// killed at its first tick; the rate timer then takes over, but only if OnRepeatTimer returns
// nonzero.
void HandleTimer(KeyboardWindow* kw, WPARAM id) {
    if (id == REPEAT_DELAY_TIMER) {
        KillTimer(kw->window, REPEAT_DELAY_TIMER);
        if (OnRepeatTimer(kw)) SetTimer(kw->window, REPEAT_RATE_TIMER, static_cast<UINT>(kw->settings.repeatRate), nullptr);
    } else if (id == REPEAT_RATE_TIMER) {
        OnRepeatTimer(kw);
    } else if (id == PENDING_REPORT_TIMER) {
        ShowPendingReport(kw);
    }
}

LRESULT Dispatch(KeyboardWindow* kw, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // The order matters: the preview goes and default processing runs while the state still
        // exists. The user data is cleared before the delete, so that later messages such as
        // WM_NCDESTROY find no state and not a freed pointer.
        case WM_DESTROY: {
            DestroyPreview(kw, FALSE);
            DefWindowProcW(window, message, wParam, lParam);
            SetWindowLongW(window, GWL_USERDATA, 0);
            delete kw;
            return 0;
        }
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            PaintKeyboard(kw, dc, &paint.rcPaint);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_ERASEBKGND:
            // Skipping the erase keeps the white class brush from flashing up before the keys are
            // painted.
            return 0;
        case WM_SETTINGCHANGE:
            if (wParam == SETTINGCHANGE_RESET) HandleRotation(kw);
            return DefWindowProcW(window, message, wParam, lParam);
        case WM_TIMER:
            HandleTimer(kw, wParam);
            return 0;
        case WM_LBUTTONDOWN:
            // The macros keep the sign, which matters when a captured pen leaves the window: an x
            // of -5 would read as 65531 through LOWORD.
            OnPenDown(kw, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_MOUSEMOVE:
            OnPenMove(kw, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_LBUTTONUP:
            OnPenUp(kw, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        // If another window takes the capture, no button-up may follow, so the preview is hidden
        // here as well.
        case WM_CAPTURECHANGED:
            HidePreview(kw);
            return DefWindowProcW(window, message, wParam, lParam);
        case WM_KBD_CONTROL:
            HandleControlMessage(kw, wParam, lParam);
            return 1;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

LRESULT KeyboardWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // No state is attached yet; returning 0 lets creation go on, where -1 would cancel it.
    if (message == WM_CREATE) return 0;
    KeyboardWindow* kw = StateOf(window);
    if (!kw) return DefWindowProcW(window, message, wParam, lParam);
    // A handler that fails leaves the message to default processing and the
    // keyboard alive. Only exceptions can be caught here; the handlers are
    // written so that no access fault can happen.
    try {
        return Dispatch(kw, window, message, wParam, lParam);
    } catch (...) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
}
