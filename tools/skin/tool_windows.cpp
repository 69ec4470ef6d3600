/*
 * Creates a popup as large as the SIP panel on the current screen and a child that covers it, and
 * leaves both handles and the popup's screen rectangle in the keyboard window. The popup comes
 * first because it is the child's parent.
 */
#include "tools/skin/tool_windows.h"

#include "keyboard/state/sip_geometry.h"

void CreateToolKeyboardWindows(KeyboardWindow* kw) {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"ZkbdToolSip";
    RegisterClassW(&wc);
    const RECT panel = ComputeSipRect(0, 0);
    HWND sip = CreateWindowExW(0, u"ZkbdToolSip", u"", WS_POPUP | WS_VISIBLE, panel.left, panel.top, width,
                               panel.bottom - panel.top, nullptr, nullptr, nullptr, nullptr);
    kw->parentWindow = sip;
    kw->window = CreateWindowExW(0, u"ZkbdToolSip", u"", WS_CHILD | WS_VISIBLE, 0, 0, width,
                                 panel.bottom - panel.top, sip, nullptr, nullptr, nullptr);
    GetWindowRect(sip, &kw->imInfo.rcSipRect);
}
