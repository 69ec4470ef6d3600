// Helpers of the control tests: a fresh device, the test dialogs of the
// program's own resources, a dialog procedure that records what the
// controls report, and the pen.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/device/journal.h"
#include "platform/gdi/surface.h"
#include "platform/window/drive.h"
#include "platform/display/screen.h"
#include "tests/support/temp_device.h"

namespace controls_test {

struct Report {
    UINT message;  // WM_COMMAND, WM_NOTIFY, WM_HSCROLL, WM_VSCROLL
    int id;        // control id (WM_COMMAND, WM_NOTIFY) or 0
    int code;      // notification code, or scroll code
    int pos;       // scroll position
};

inline std::vector<Report>& Reports() {
    static std::vector<Report> reports;
    return reports;
}

inline INT_PTR RecordingDialogProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND: Reports().push_back({message, LOWORD(wParam), HIWORD(wParam), 0}); return TRUE;
    case WM_NOTIFY: {
        const auto* n = reinterpret_cast<const NMHDR*>(lParam);
        Reports().push_back({message, static_cast<int>(n->idFrom), static_cast<int>(n->code), 0});
        return FALSE;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
        Reports().push_back({message, GetDlgCtrlID(reinterpret_cast<HWND>(lParam)), LOWORD(wParam), HIWORD(wParam)});
        return TRUE;
    default: return FALSE;
    }
}

// How often a control reported a code through WM_COMMAND.
inline int Commands(int id, int code) {
    int n = 0;
    for (const Report& r : Reports()) n += r.message == WM_COMMAND && r.id == id && r.code == code;
    return n;
}

inline POINT Centre(HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

inline void Pen(platform::PenKind kind, POINT p) {
    platform::InjectPen(kind, p);
    platform::RunMessagesUntilIdle();
}

inline void Tap(POINT p) {
    Pen(platform::PenKind::Down, p);
    Pen(platform::PenKind::Up, p);
}
inline void Tap(HWND w) { Tap(Centre(w)); }

// Pixels of a window as they show, and how many have a colour.
inline int CountColour(const platform::Surface& s, std::uint32_t colour) {
    int n = 0;
    for (std::uint32_t p : s.pixels) n += (p & 0xFFFFFF) == colour;
    return n;
}

class ControlsTest : public ::testing::Test {
protected:
    explicit ControlsTest(const std::string& profile = {}) : device_(profile) { Reports().clear(); }
    ~ControlsTest() override { platform::DestroyThreadWindows(); }

    // A modeless dialog of the test program's resources, placed at the top
    // left of the screen.
    HWND Open(int id = 500, DLGPROC proc = RecordingDialogProc) {
        HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), nullptr, proc, 0);
        platform::RunMessagesUntilIdle();
        return dialog;
    }
    HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }

    testing_support::TempDevice device_;
};

}  // namespace controls_test
