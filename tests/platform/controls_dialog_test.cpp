#include "platform/controls/dialog_template.h"
#include "tests/platform/controls_test_support.h"

using namespace controls_test;

namespace {

// The base units a device gives "Tahoma" 8: the average width of the
// letters and the height of the font at the screen's density.
SIZE TahomaEightUnits() {
    LOGFONTW lf{};
    lf.lfHeight = -((8 * GetDeviceCaps(nullptr, LOGPIXELSY) + 36) / 72);
    // Tahoma is drawn by the condensed DejaVu cut in dialogs, so that a
    // template keeps the device's proportions.
    std::u16string face = u"DejaVu Sans Condensed";
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    HFONT font = CreateFontIndirectW(&lf);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    const std::u16string letters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE size{};
    GetTextExtentPoint32W(dc, letters.c_str(), 52, &size);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
    return {(size.cx / 26 + 1) / 2, tm.tmHeight};
}

RECT InDialog(HWND dialog, HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

class DialogLayout : public ControlsTest, public ::testing::WithParamInterface<const char*> {
protected:
    DialogLayout() : ControlsTest(GetParam()) {}
};

}  // namespace

// The label at 10,20 40x12 units lands where the font's units put it, on
// a small screen and on a dense one (where everything doubles).
TEST_P(DialogLayout, TemplateUnitsLandAtThePixelsOfTahomaEight) {
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    const SIZE base = TahomaEightUnits();
    const RECT label = InDialog(dialog, Item(dialog, 501));
    EXPECT_EQ(label.left, 10 * base.cx / 4);
    EXPECT_EQ(label.top, 20 * base.cy / 8);
    EXPECT_EQ(label.right, 50 * base.cx / 4);
    EXPECT_EQ(label.bottom, 32 * base.cy / 8);
    RECT units{10, 20, 50, 32};
    ASSERT_TRUE(MapDialogRect(dialog, &units));
    EXPECT_EQ(units.left, label.left);
    EXPECT_EQ(units.bottom, label.bottom);
    // The controls get the template's font.
    EXPECT_EQ(SendMessageW(Item(dialog, 501), WM_GETFONT, 0, 0), SendMessageW(dialog, WM_GETFONT, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Screens, DialogLayout, ::testing::Values("240x320", "480x640"));

TEST_F(ControlsTest, DialogItemsAreWorkedByIdAndTextsRoundTrip) {
    HWND dialog = Open();
    EXPECT_TRUE(SetDlgItemTextW(dialog, 508, u"abc"));
    WCHAR text[8];
    EXPECT_EQ(GetDlgItemTextW(dialog, 508, text, 8), 3u);
    EXPECT_EQ(std::u16string(text), u"abc");
    EXPECT_EQ(GetDlgItemTextW(dialog, 508, text, 3), 2u);  // cut and terminated
    EXPECT_EQ(std::u16string(text), u"ab");
    EXPECT_TRUE(SetDlgItemInt(dialog, 508, static_cast<UINT>(-42), TRUE));
    BOOL ok = FALSE;
    EXPECT_EQ(static_cast<int>(GetDlgItemInt(dialog, 508, &ok, TRUE)), -42);
    EXPECT_TRUE(ok);
    SetDlgItemTextW(dialog, 508, u"4x");
    GetDlgItemInt(dialog, 508, &ok, FALSE);
    EXPECT_FALSE(ok);
    EXPECT_EQ(SendDlgItemMessageW(dialog, 9999, BM_GETCHECK, 0, 0), 0);
    EXPECT_FALSE(SetDlgItemTextW(dialog, 9999, u"x"));
}

namespace {

INT_PTR EndsAtInit(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        EndDialog(dialog, lParam);
        return TRUE;
    }
    return FALSE;
}

// A dialog that answers its template's OK button through the pen.
INT_PTR EndsOnOk(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && LOWORD(wParam) == 503) {
        SetWindowLongW(dialog, DWL_MSGRESULT, 0);
        EndDialog(dialog, 77);
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

bool TapCheckBox(HWND modal, void*) {
    HWND box = GetDlgItem(modal, 503);
    if (!box) return false;
    platform::InjectPen(platform::PenKind::Down, Centre(box));
    platform::InjectPen(platform::PenKind::Up, Centre(box));
    return true;
}

}  // namespace

TEST_F(ControlsTest, AModalDialogRunsUntilEndDialogAndFreesItsOwner) {
    const void* data = LockResource(LoadResource(nullptr, FindResourceW(nullptr, MAKEINTRESOURCEW(500), RT_DIALOG)));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, static_cast<LPCDLGTEMPLATEW>(data), nullptr, EndsAtInit, 5), 5);

    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"Owner";
    RegisterClassW(&wc);
    HWND owner = CreateWindowExW(0, u"Owner", u"", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr, nullptr, nullptr);
    platform::SetModalIdleHandler(TapCheckBox, nullptr);
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(500), owner, EndsOnOk, 0), 77);
    platform::SetModalIdleHandler(nullptr, nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(9999), owner, EndsOnOk, 0), -1);
}

TEST_F(ControlsTest, AModalDialogNobodyCanAnswerGivesUpInsteadOfWaitingForEver) {
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(500), nullptr, RecordingDialogProc, 0), IDCANCEL);
    bool journaled = false;
    for (const std::string& line : platform::JournalLines()) journaled |= line.find("\"modal-stuck\"") != std::string::npos;
    EXPECT_TRUE(journaled);
}

TEST(DialogTemplates, ATemplateThatRunsPastItsBytesIsRefused) {
    // A header that promises one item, then ends.
    const WORD bytes[] = {0, 0x9000, 0, 0, 1, 0, 0, 50, 50, 0, 0, 0};
    EXPECT_FALSE(platform::controls::ReadDialogTemplate(bytes, sizeof(bytes)).has_value());
    EXPECT_FALSE(platform::controls::ReadDialogTemplate(bytes, 10).has_value());
    // Without items the same bytes are a whole template.
    WORD none[12];
    std::copy(std::begin(bytes), std::end(bytes), none);
    none[4] = 0;
    const auto t = platform::controls::ReadDialogTemplate(none, sizeof(none));
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->units.right, 50);
    EXPECT_EQ(CreateDialogIndirectParamW(nullptr, nullptr, nullptr, nullptr, 0), nullptr);
}

// The keyboard hands its own window over on the command line ("-p:"); a
// window of another process cannot own a dialog here, so it shows unowned.
TEST_F(ControlsTest, AnOwnerOfAnotherProcessLeavesTheDialogUnowned) {
    HWND foreign = HandleFromValue<HWND>(0x7F000123);
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(500), foreign, EndsAtInit, 9), 9);
    HWND dialog = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(500), foreign, RecordingDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), nullptr);
}
