// Helpers shared by the window tests: a recording window procedure and a
// fixture that gives each test a fresh device and no windows left over.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/window/drive.h"
#include "platform/display/screen.h"
#include "tests/support/temp_device.h"

namespace window_test {

struct Received {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Every message that reaches RecordingProc, in order.
inline std::vector<Received>& Log() {
    static std::vector<Received> log;
    return log;
}

// Windows of several threads may record at once.
inline std::mutex& LogMutex() {
    static std::mutex mutex;
    return mutex;
}

inline LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    {
        std::lock_guard lock(LogMutex());
        Log().push_back({window, message, wParam, lParam});
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

inline std::vector<UINT> MessagesOf(HWND window) {
    std::vector<UINT> out;
    for (const auto& r : Log())
        if (r.window == window) out.push_back(r.message);
    return out;
}

inline int Count(HWND window, UINT message) {
    int n = 0;
    for (const auto& r : Log()) n += r.window == window && r.message == message;
    return n;
}

// A window procedure that paints the window in the colour kept in its user data.
inline LRESULT SolidProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m != WM_PAINT) return DefWindowProcW(h, m, w, l);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongW(h, GWL_USERDATA)));
    RECT r;
    GetClientRect(h, &r);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    EndPaint(h, &ps);
    return 0;
}

class WindowTest : public ::testing::Test {
protected:
    explicit WindowTest(const std::string& profile = {}, bool virtualClock = true) : device_(profile, virtualClock) {
        Log().clear();
    }
    ~WindowTest() override {
        platform::DestroyThreadWindows();
        UnregisterClassW(u"Recorder", nullptr);
    }
    void SetUp() override {
        WNDCLASSW wc{};
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = u"Recorder";
        ASSERT_NE(RegisterClassW(&wc), 0);
    }
    // A recording window of class "Recorder"; r is (left, top, right, bottom).
    HWND Make(DWORD style, RECT r, HWND parent = nullptr, DWORD exStyle = 0, int id = 0) {
        return CreateWindowExW(exStyle, u"Recorder", u"", style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                               parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    }

    testing_support::TempDevice device_;
};

}  // namespace window_test
