/*
 * Exercises menu bars and loaded menus through Win32 calls, with pen input injected where a user
 * would tap. The parent window's procedure appends the commands and popup announcements it
 * receives to one static list, which the tests then read back. That list outlives a test, so a
 * test that uses it clears it first. An open popup waits inside the tap that opened it, so a modal
 * idle handler has to do the picking.
 */
#include "tests/platform/controls_test_support.h"

using namespace controls_test;

namespace {

struct Parent {
    HWND window = nullptr;
};

std::vector<std::pair<UINT, WPARAM>>& Seen() {
    static std::vector<std::pair<UINT, WPARAM>> seen;
    return seen;
}

// wParam is kept whole, so comparing a WM_COMMAND with a bare id also proves that its high word,
// the notification code, is zero.
LRESULT ParentProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND || message == WM_INITMENUPOPUP) Seen().push_back({message, wParam});
    return DefWindowProcW(w, message, wParam, lParam);
}

HWND MakeParent() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = u"BarParent";
    RegisterClassW(&wc);
    return CreateWindowExW(0, u"BarParent", u"", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr, nullptr, nullptr);
}

// The index must name an existing button: b starts zeroed, and an iString left at zero would be a
// null pointer to build the string from.
std::u16string Label(HWND bar, int index) {
    TBBUTTON b{};
    SendMessageW(bar, TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&b));
    return reinterpret_cast<LPCWSTR>(b.iString);
}

}  // namespace

TEST_F(ControlsTest, TheMenuBarsButtonsComeFromTheToolbarDescription) {
    Seen().clear();
    HWND parent = MakeParent();
    SHMENUBARINFO info{sizeof(info), parent, SHCMBF_HIDESIPBUTTON, 540, GetModuleHandleW(nullptr), 0, 0, nullptr, 0};
    ASSERT_TRUE(SHCreateMenuBar(&info));
    HWND bar = info.hwndMB;
    EXPECT_EQ(SHFindMenuBar(parent), bar);
    RECT r;
    GetWindowRect(bar, &r);
    // Just above the task bar along the screen's bottom, which would cover it.
    EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYSCREEN) - platform::Device::Current().profile().taskBarHeight);
    EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYMENU));
    ASSERT_EQ(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0), 2);
    EXPECT_EQ(Label(bar, 0), u"Cancel");
    EXPECT_EQ(Label(bar, 1), u"Menu");
    // The left button's command reaches the parent.
    Tap(POINT{r.left + 10, (r.top + r.bottom) / 2});
    ASSERT_FALSE(Seen().empty());
    EXPECT_EQ(Seen().back(), std::make_pair(static_cast<UINT>(WM_COMMAND), static_cast<WPARAM>(2)));
    // Deleting button 0 moves "Menu" from index 1 to 0. With one button left, index 5 is out of
    // range and must fail.
    EXPECT_TRUE(SendMessageW(bar, TB_DELETEBUTTON, 0, 0));
    EXPECT_EQ(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0), 1);
    EXPECT_EQ(Label(bar, 0), u"Menu");
    EXPECT_FALSE(SendMessageW(bar, TB_DELETEBUTTON, 5, 0));

    SHMENUBARINFO missing{sizeof(missing), parent, 0, 9999, GetModuleHandleW(nullptr), 0, 0, nullptr, 0};
    EXPECT_FALSE(SHCreateMenuBar(&missing));
}

namespace {

// Runs while the popup waits for input. With three rows of equal height h, half the height is
// 1.5h, inside the second row (h to 2h). It unregisters itself so that it taps only once.
bool PickSecondItem(HWND popup, void*) {
    RECT r;
    GetWindowRect(popup, &r);
    const POINT p{r.left + 20, r.top + (r.bottom - r.top) / 2};  // "Ticked", the middle one
    platform::InjectPen(platform::PenKind::Down, p);
    platform::InjectPen(platform::PenKind::Up, p);
    platform::SetModalIdleHandler(nullptr, nullptr);
    return true;
}

}  // namespace

TEST_F(ControlsTest, AButtonWithAPopupAsksTheParentFirstAndSendsThePickedItem) {
    Seen().clear();
    HWND parent = MakeParent();
    SHMENUBARINFO info{sizeof(info), parent, 0, 540, GetModuleHandleW(nullptr), 0, 0, nullptr, 0};
    ASSERT_TRUE(SHCreateMenuBar(&info));
    RECT r;
    GetWindowRect(info.hwndMB, &r);
    // Must be set before the tap, since the popup opens and waits while Tap is still running
    // messages.
    platform::SetModalIdleHandler(PickSecondItem, nullptr);
    Tap(POINT{r.right - 10, (r.top + r.bottom) / 2});
    platform::RunMessagesUntilIdle();
    ASSERT_EQ(Seen().size(), 2u);
    EXPECT_EQ(Seen()[0].first, static_cast<UINT>(WM_INITMENUPOPUP));
    EXPECT_EQ(Seen()[1], std::make_pair(static_cast<UINT>(WM_COMMAND), static_cast<WPARAM>(552)));
}

TEST(Menus, ItemsOfALoadedMenuAreReadByPositionAndByCommand) {
    testing_support::TempDevice device;
    HMENU menu = LoadMenuW(nullptr, MAKEINTRESOURCEW(540));
    ASSERT_NE(menu, nullptr);
    HMENU popup = GetSubMenu(menu, 0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(GetMenuItemCount(popup), 3);
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_ID | MIIM_STATE | MIIM_SUBMENU;
    ASSERT_TRUE(GetMenuItemInfoW(popup, 1, TRUE, &info));
    EXPECT_EQ(info.wID, 552u);
    EXPECT_EQ(info.fState & MFS_CHECKED, static_cast<UINT>(MFS_CHECKED));
    // FALSE looks the item up by command id, TRUE by position.
    ASSERT_TRUE(GetMenuItemInfoW(menu, 553, FALSE, &info));  // found inside the popup
    EXPECT_TRUE(info.fState & MF_GRAYED);
    ASSERT_TRUE(GetMenuItemInfoW(menu, 0, TRUE, &info));
    EXPECT_EQ(info.hSubMenu, popup);
    EXPECT_FALSE(GetMenuItemInfoW(popup, 3, TRUE, &info));
    EXPECT_TRUE(DeleteMenu(popup, 551, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuItemCount(popup), 2);
    // Destroying a menu destroys its submenus too, so the popup's handle is dead and its count is
    // -1.
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_EQ(GetMenuItemCount(popup), -1);
}
