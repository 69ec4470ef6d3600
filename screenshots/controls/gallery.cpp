// controls-gallery: one dialog with every control in every state, on the
// screens of the device profiles, written as screenshots:
//   controls-gallery OUTPUT_FOLDER [PROFILE...]   (default 240x320 480x640)
// Each profile gives PROFILE.png (a check box with the focus),
// PROFILE-dropped.png (a drop-down list opened, a button held down) and
// PROFILE-dragged.png (a trackbar's thumb on its way under the pen); then
// PROFILE-sheet.png (a property sheet with tabs along the bottom) and
// PROFILE-box.png (a message box over it).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/device/device.h"
#include "platform/window/drive.h"
#include "platform/display/screen.h"

namespace {

// Draws the controls and a property sheet for each profile named and saves pictures of them. main
// runs Shoot once per profile and stops at the first that fails. Shoot opens a fresh device,
// builds the dialog, fills it here and works it with pen events between screenshots. ShootSheet
// then blocks in a modal property sheet, so its pictures are taken by PlaySheet, an idle handler
// that counts its steps in a shared SheetShots. The dialog's windows must be gone before the sheet
// opens.
void Fill(HWND dialog) {
    for (const char16_t* s : {u"Stylus", u"finger", u"Calculator", u"apple"})
        SendDlgItemMessageW(dialog, 40, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    // Index 1 counts in the list as it stands after the adds, so a sorting style in the template
    // decides which word this picks.
    SendDlgItemMessageW(dialog, 40, CB_SETCURSEL, 1, 0);
    for (const char16_t* s : {u"8", u"9", u"10", u"12"})
        SendDlgItemMessageW(dialog, 41, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SetDlgItemTextW(dialog, 41, u"9");
    for (const char16_t* s : {u"-- Text 1 --", u"Kind regards", u"-- Text 3 --", u"See you", u"-- Text 5 --"})
        SendDlgItemMessageW(dialog, 42, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SendDlgItemMessageW(dialog, 42, LB_SETCURSEL, 1, 0);
    CheckDlgButton(dialog, 11, BST_CHECKED);
    CheckDlgButton(dialog, 12, BST_CHECKED);
    CheckDlgButton(dialog, 13, BST_INDETERMINATE);
    CheckRadioButton(dialog, 15, 17, 15);
    SendDlgItemMessageW(dialog, 50, TBM_SETRANGE, TRUE, MAKELONG(0, 6));
    // The range goes first because a position is clamped to it. Position 2 of 0 to 6 lies a third
    // of the way along, which is where Shoot puts the pen down to catch this thumb; change both
    // together.
    SendDlgItemMessageW(dialog, 50, TBM_SETPOS, TRUE, 2);
    SendDlgItemMessageW(dialog, 51, TBM_SETRANGE, TRUE, MAKELONG(0, 3));
    SendDlgItemMessageW(dialog, 51, TBM_SETPOS, TRUE, 1);
    SendDlgItemMessageW(dialog, 52, TBM_SETRANGE, TRUE, MAKELONG(0, 6));
    SendDlgItemMessageW(dialog, 52, TBM_SETPOS, TRUE, 4);
    HWND tab = GetDlgItem(dialog, 60);
    SetWindowLongW(tab, GWL_STYLE, GetWindowLongW(tab, GWL_STYLE) | TCS_BOTTOM);
    for (const char16_t* s : {u"One", u"Two"}) {
        // The item takes a pointer to writable text, so the literal is copied; the copy must live
        // until the message returns.
        std::u16string text = s;
        TCITEMW item{TCIF_TEXT, 0, 0, text.data(), 0, 0, 0};
        // Index 9 lies past the tabs present, which appends, so One stays before Two.
        SendMessageW(tab, TCM_INSERTITEMW, 9, reinterpret_cast<LPARAM>(&item));
    }
}

INT_PTR GalleryProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// Serves both pages of ShootSheet. On a template without controls 111 to 113 these calls find no
// window and do nothing.
INT_PTR PageProc(HWND page, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    CheckRadioButton(page, 111, 112, 111);
    for (const char16_t* s : {u"Do not play sound", u"Vibrate", u"Default.wav"})
        SendDlgItemMessageW(page, 113, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SendDlgItemMessageW(page, 113, CB_SETCURSEL, 2, 0);
    return TRUE;
}

int SheetCallback(HWND sheet, UINT code, LPARAM lParam) {
    if (code == PSCB_INITIALIZED) {
        // The tab control belongs to the sheet, so its style can be changed only once the sheet
        // exists. The new bit is added to the old ones to keep the rest of the style.
        HWND tab = GetDlgItem(sheet, IDC_PROPSHEET_TAB);
        SetWindowLongW(tab, GWL_STYLE, GetWindowLongW(tab, GWL_STYLE) | TCS_BOTTOM);
        SHMENUBARINFO bar{sizeof(bar), sheet, 0, 300, GetModuleHandleW(nullptr), 0, 0, nullptr, 0};
        SHCreateMenuBar(&bar);
    }
    // For this code lParam is the buffer for the title, 64 characters with the terminating null.
    // An absent string loads as length 0 and gives 0.
    if (code == PSCB_GETTITLE) return LoadStringW(GetModuleHandleW(nullptr), 210, reinterpret_cast<LPWSTR>(lParam), 64) > 0;
    return 0;
}

// Lives on ShootSheet's stack and carries the state from one PlaySheet call to the next. Once ok
// is false it stays false.
struct SheetShots {
    std::filesystem::path folder;
    std::string profile;
    int step = 0;
    bool ok = true;
};

// Shoots the sheet, then a message box over it, then closes both.
bool PlaySheet(HWND modal, void* context) {
    auto* shots = static_cast<SheetShots*>(context);
    // Whole-number scale, at least 1: 96 dpi gives 1, 192 gives 2, and 131 still gives 1.
    const int s = std::max(1, GetDeviceCaps(nullptr, LOGPIXELSY) / 96);
    // The step is advanced before its work is done. MessageBoxW in step 0 runs a modal loop of its
    // own, and the handler called from there must already find step 1.
    switch (shots->step++) {
    case 0:
        // After a failed picture the later ones are skipped, but the steps go on so that the box
        // and the sheet still close.
        shots->ok = shots->ok && platform::TakeScreenshot(shots->folder / (shots->profile + "-sheet.png"));
        MessageBoxW(modal, u"The settings are kept.\n\nShow the keyboard now?", u"Gallery", MB_YESNO | MB_ICONQUESTION);
        return true;
    case 1: {
        shots->ok = shots->ok && platform::TakeScreenshot(shots->folder / (shots->profile + "-box.png"));
        RECT r;
        GetWindowRect(modal, &r);
        // Aims at the No button from the box's edges: with left 20, right 220, bottom 200 and a
        // scale of 2 the point is (180, 160).
        const POINT no{(r.left + r.right) / 2 + 30 * s, r.bottom - 20 * s};
        platform::InjectPen(platform::PenKind::Down, no);
        platform::InjectPen(platform::PenKind::Up, no);
        return true;
    }
    // Posted, not sent, so that the sheet closes from its own loop after this handler has
    // returned.
    case 2: PostMessageW(modal, WM_COMMAND, IDOK, 0); return true;
    default: return false;
    }
}

bool ShootSheet(const std::filesystem::path& folder, const std::string& profile) {
    PROPSHEETPAGEW pages[2] = {};
    const int templates[2] = {110, 120};
    for (int i = 0; i < 2; ++i) {
        pages[i].dwSize = sizeof(PROPSHEETPAGEW);
        pages[i].dwFlags = PSP_PREMATURE;
        pages[i].hInstance = GetModuleHandleW(nullptr);
        pages[i].pszTemplate = MAKEINTRESOURCEW(templates[i]);
        pages[i].pfnDlgProc = PageProc;
    }
    PROPSHEETHEADERW header{};
    header.dwSize = sizeof(header);
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_USECALLBACK | PSH_MAXIMIZE;
    header.hInstance = GetModuleHandleW(nullptr);
    header.nPages = 2;
    header.ppsp = pages;
    header.pfnCallback = SheetCallback;
    SheetShots shots{folder, profile};
    // Set before PropertySheetW, which does not return until the sheet is closed.
    platform::SetModalIdleHandler(PlaySheet, &shots);
    const INT_PTR result = PropertySheetW(&header);
    // The handler holds a pointer to the local shots, so it is taken away before that goes out of
    // scope.
    platform::SetModalIdleHandler(nullptr, nullptr);
    return shots.ok && result == 1;
}

POINT CentreOf(HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Runs the messages after each event, so that the controls have reacted before the next event or
// screenshot.
void Pen(platform::PenKind kind, POINT p) {
    platform::InjectPen(kind, p);
    platform::RunMessagesUntilIdle();
}

bool Shoot(const std::filesystem::path& folder, const std::string& profile) {
    const std::filesystem::path device = std::filesystem::temp_directory_path() / ("controls-gallery-" + profile);
    std::error_code ec;
    // Clears what an earlier run left, so the device starts from an empty folder.
    std::filesystem::remove_all(device, ec);
    platform::Device& d = platform::Device::Open(device, profile);
    auto p = d.profile();
    p.virtualClock = true;
    // p is a copy; the clock setting reaches the device through this call.
    d.SetProfile(p);
    HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(100), nullptr, GalleryProc, 0);
    if (!dialog) return false;
    const int top = GetSystemMetrics(SM_CYCAPTION);
    // Leaves the caption's height free above and the menu bar's below: a screen 320 high with 26
    // for each gives a dialog 268 high.
    MoveWindow(dialog, 0, top, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) - top - GetSystemMetrics(SM_CYMENU), TRUE);
    Fill(dialog);
    SHMENUBARINFO bar{sizeof(bar), dialog, 0, 300, GetModuleHandleW(nullptr), 0, 0, nullptr, 0};
    SHCreateMenuBar(&bar);
    SetFocus(GetDlgItem(dialog, 11));
    platform::RunMessagesUntilIdle();
    bool ok = platform::TakeScreenshot(folder / (profile + ".png"));
    // Worked by the pen: the list opened by a tap, a button held down.
    Pen(platform::PenKind::Down, CentreOf(GetDlgItem(dialog, 40)));
    Pen(platform::PenKind::Up, CentreOf(GetDlgItem(dialog, 40)));
    // Set by message because a pen on the button would close the list that this picture is to
    // show.
    SendDlgItemMessageW(dialog, 2, BM_SETSTATE, TRUE, 0);
    platform::RunMessagesUntilIdle();
    ok = ok && platform::TakeScreenshot(folder / (profile + "-dropped.png"));
    // A tap beside the list closes it; then the thumb of the first
    // trackbar is taken to the far end and held there.
    Pen(platform::PenKind::Down, {1, GetSystemMetrics(SM_CYCAPTION) + 1});
    Pen(platform::PenKind::Up, {1, GetSystemMetrics(SM_CYCAPTION) + 1});
    SendDlgItemMessageW(dialog, 2, BM_SETSTATE, FALSE, 0);
    HWND track = GetDlgItem(dialog, 50);
    RECT r;
    GetWindowRect(track, &r);
    // A third along, over the thumb at position 2 of 6. With left 20 and right 200 the pen goes
    // down at 80 and moves to 164.
    const int thumbX = r.left + (r.right - r.left) / 3;
    Pen(platform::PenKind::Down, {thumbX, (r.top + r.bottom) / 2});
    Pen(platform::PenKind::Move, {r.right - (r.right - r.left) / 5, (r.top + r.bottom) / 2});
    ok = ok && platform::TakeScreenshot(folder / (profile + "-dragged.png"));
    // Lifted only after the screenshot, which needs the thumb still held.
    Pen(platform::PenKind::Up, {r.right - (r.right - r.left) / 5, (r.top + r.bottom) / 2});
    DestroyWindow(dialog);
    platform::DestroyThreadWindows();
    ok = ok && ShootSheet(folder, profile);
    platform::DestroyThreadWindows();
    std::filesystem::remove_all(device, ec);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: controls-gallery OUTPUT_FOLDER [PROFILE...]\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::vector<std::string> profiles;
    for (int i = 2; i < argc; ++i) profiles.emplace_back(argv[i]);
    if (profiles.empty()) profiles = {"240x320", "480x640"};
    for (const std::string& profile : profiles) {
        // Exit code 1 for a profile that failed, 2 for a missing folder argument.
        if (!Shoot(folder, profile)) {
            std::fprintf(stderr, "controls-gallery: %s: the gallery could not be shown\n", profile.c_str());
            return 1;
        }
        std::printf("%s\n", (folder / (profile + ".png")).c_str());
    }
    return 0;
}
