// System metrics from the device profile. Sizes that the profile does not
// name follow the screen's pixel scale: 1 on screens with 32-pixel icons,
// 2 on those with 64-pixel icons.
#include <algorithm>

#include "platform/device/device.h"
#include "platform/window/desktop.h"
#include "platform/window/window.h"

int GetSystemMetrics(int index) {
    const auto& p = platform::Device::Current().profile();
    int scale = std::max(1, p.iconWidth / 32);
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXVIRTUALSCREEN: return p.screenWidth;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN: return p.screenHeight;
    case SM_CYFULLSCREEN: return p.screenHeight - p.taskBarHeight;
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN: return 0;
    case SM_CXBORDER: return p.borderWidth;
    case SM_CYBORDER: return p.borderHeight;
    case SM_CXEDGE:
    case SM_CXDLGFRAME:
    case SM_CXFRAME: return 2 * p.borderWidth;
    case SM_CYEDGE:
    case SM_CYDLGFRAME:
    case SM_CYFRAME: return 2 * p.borderHeight;
    // The Pocket PC caption and menu bar are as tall as the task bar.
    case SM_CYCAPTION:
    case SM_CYMENU: return p.taskBarHeight;
    case SM_CXSIZE:
    case SM_CYSIZE: return p.taskBarHeight - 2 * p.borderHeight;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 13 * scale;
    case SM_CXICON: return p.iconWidth;
    case SM_CYICON: return p.iconHeight;
    case SM_CXSMICON: return p.smallIconWidth;
    case SM_CYSMICON: return p.smallIconHeight;
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32 * scale;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING: return p.iconWidth + 16 * scale;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4 * scale;
    case SM_CXMIN:
    case SM_CYMIN: return 2 * p.taskBarHeight;
    case SM_CMONITORS: return 1;
    case SM_MOUSEPRESENT:  // a touch screen, no mouse
    case SM_DEBUG:
    case SM_SWAPBUTTON:
    default: return 0;
    }
}

RECT platform::WorkArea() {
    const auto& p = platform::Device::Current().profile();
    return RECT{0, 0, p.screenWidth, std::max(0, p.screenHeight - p.taskBarHeight)};
}
