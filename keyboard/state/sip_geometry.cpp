/*
 * Works out the keyboard's rectangle from the screen metrics and the size of a panel from the
 * current mode image. The bar height and the resolution class are kept in loadValues, so
 * ResetLoadCaches makes them be measured again.
 */
#include "keyboard/state/sip_geometry.h"

#include "keyboard/state/keyboard_window.h"
#include "keyboard/state/module_state.h"

int GetBottomBarHeight() {
    // A reference, so the assignments below fill the cache itself.
    int& bottomBarHeight = loadValues.bottomBarHeight;
    if (bottomBarHeight != 0) return bottomBarHeight;
    HWND taskBar = FindWindowW(u"HHTaskBar", nullptr);
    RECT r = {};
    if (taskBar && GetWindowRect(taskBar, &r))
        bottomBarHeight = r.bottom - r.top;
    else
        bottomBarHeight = GetSystemMetrics(SM_CYSMICON) + 10 * GetSystemMetrics(SM_CYBORDER);
    return bottomBarHeight;
}

BOOL IsHighResolution() {
    int& highResolution = loadValues.highResolution;
    if (highResolution < 0)
        highResolution = GetSystemMetrics(SM_CXSCREEN) >= 480 || GetSystemMetrics(SM_CYSCREEN) >= 480 ? 1 : 0;
    return highResolution;
}

RECT ComputeSipRect(int width, int height) {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // Integer division picks whole multiples of 240 x 80: a screen 480 wide gives 480 x 160, one
    // 320 wide gives 240 x 80 with 40 pixels free on each side.
    if (width == 0) width = (screenWidth / 240) * 240;
    if (height == 0) height = (screenWidth / 240) * 80;
    RECT r;
    r.bottom = screenHeight - GetBottomBarHeight();
    r.top = r.bottom - height;
    r.left = (screenWidth - width) / 2;
    r.right = r.left + width;
    return r;
}

int CurrentPanelWidth(const KeyboardWindow* kw) {
    if (!kw->view.modeImageInfo) return 0;
    // The image holds its panels side by side. With a map and a pressed state there are three, so
    // a bitmap 720 wide has panels of 240.
    const int panels = 1 + (kw->layout.skin.hasMap ? 1 : 0) + (kw->layout.skin.hasPressedState ? 1 : 0);
    return kw->view.modeImageInfo->bmWidth / panels;
}

void CurrentPanelSize(const KeyboardWindow* kw, int* width, int* height) {
    *width = 0;
    *height = 0;
    if (!kw->view.modeImage || !kw->view.modeImageInfo) return;
    *width = kw->layout.scale * CurrentPanelWidth(kw);
    *height = kw->layout.scale * kw->view.modeImageInfo->bmHeight;
}
