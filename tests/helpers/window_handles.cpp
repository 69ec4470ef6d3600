// Creates windows on the device named by HANDHELD_DEVICE and prints their
// handle values, one a line, for the test of device-wide window handles.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    int count = argc > 1 ? std::atoi(argv[1]) : 100;
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"Probe";
    if (!RegisterClassW(&wc)) return 1;
    std::vector<HWND> windows;
    for (int i = 0; i < count; ++i) {
        HWND h = CreateWindowExW(0, u"Probe", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        if (!h) return 2;
        windows.push_back(h);
        std::printf("%u\n", HandleValue(h));
    }
    for (HWND h : windows) DestroyWindow(h);
    return 0;
}
