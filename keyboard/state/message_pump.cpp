#include "keyboard/state/message_pump.h"

#include <windows.h>

namespace {
int pumpDepth = 0;
}

void PumpMessages() {
    if (pumpDepth >= 3) return;
    ++pumpDepth;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // The program's own loop must still see that it is to end.
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    --pumpDepth;
}
