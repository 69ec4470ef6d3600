/*
 * Draws one mode of a skin into an off-screen bitmap and shows it through a child window that
 * merely copies that bitmap when painted. Create must come before LoadSkinPreview, which measures
 * the window, replaces the picture, keeps a copy of the skin's list of unfit languages and checks
 * the codes it is given. CheckLanguageCompatibility can later test another code against that copy
 * without loading the skin again.
 */
#include "options/pages/preview_control.h"

#include <cstdlib>

#include "keyboard/files/skin_description.h"
#include "options/framework/options_page.h"
#include "options/framework/texts.h"

namespace {

constexpr COLORREF kTransparent = 0xFF00FF;

WCHAR* CopyText(const WCHAR* text) {
    const size_t length = wcslen(text) + 1;
    WCHAR* copy = static_cast<WCHAR*>(std::malloc(length * sizeof(WCHAR)));
    if (copy) std::copy(text, text + length, copy);
    return copy;
}

}  // namespace

PreviewControl::PreviewControl()
    : parent(nullptr),
      memoryDc(nullptr),
      previousBitmap(nullptr),
      picture(nullptr),
      pictureWidth(0),
      pictureHeight(0),
      incompatibleLanguages(nullptr) {}

PreviewControl::~PreviewControl() { ReleasePicture(); }

// The former bitmap goes back into the DC first, because GDI does not delete a bitmap that is
// still selected. The members are cleared afterwards, so this can run before each load and again
// in the destructor.
void PreviewControl::ReleasePicture() {
    if (memoryDc) {
        SelectObject(memoryDc, previousBitmap);
        DeleteDC(memoryDc);
    }
    if (picture) DeleteObject(picture);
    std::free(incompatibleLanguages);
    memoryDc = nullptr;
    previousBitmap = nullptr;
    picture = nullptr;
    pictureWidth = pictureHeight = 0;
    incompatibleLanguages = nullptr;
}

BOOL PreviewControl::Create(HWND parentWindow, const RECT* band) {
    parent = parentWindow;
    classWord = reinterpret_cast<UINT_PTR>(parentWindow);
    RECT frame;
    GetWindowRect(parentWindow, &frame);
    RECT r = *band;
    OffsetRect(&r, -frame.left, -frame.top);
    if (!CreateChild(u"static", WS_CHILD, &r, parentWindow, programInstance)) return FALSE;
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return TRUE;
}

LRESULT PreviewControl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        // BeginPaint and EndPaint run even without a picture: they validate the update region, and
        // without them WM_PAINT would keep coming.
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        if (dc && memoryDc) BitBlt(dc, 0, 0, pictureWidth, pictureHeight, memoryDc, 0, 0, SRCCOPY);
        EndPaint(window, &ps);
        return 0;
    }
    return WindowObject::HandleMessage(message, wParam, lParam);
}

int PreviewControl::LoadSkinPreview(const WCHAR* skin, int mode, const WCHAR* primary, const WCHAR* secondary) {
    ReleasePicture();
    SkinDescription description;
    HDC dc = GetDC(window);
    HBITMAP image = LoadModeImage(&description, skin, mode, dc, nullptr);
    if (!image) {
        ReleaseDC(window, dc);
        return 0;
    }
    BITMAP info = {};
    const bool sized = GetObjectW(image, sizeof info, &info) && info.bmWidth > 0 && info.bmHeight > 0;
    if (sized) {
        const int imageHeight = info.bmHeight;
        // The image holds its panels side by side. One 720 pixels wide with a map and a pressed
        // state has three panels of 240, and the panel drawn below starts at x = 240, after the
        // map; with no map it starts at 0.
        const int panel = info.bmWidth / (1 + (description.hasMap ? 1 : 0) + (description.hasPressedState ? 1 : 0));
        RECT r;
        GetWindowRect(window, &r);
        const int h = r.bottom - r.top;
        // A lower band shrinks the picture; a higher one enlarges it by a
        // whole factor, as the keyboard scales its skin.
        if (h < imageHeight) {
            pictureHeight = h;
            // With h 80, a panel 240 wide and an image 160 high, the picture becomes 80 * 240 /
            // 160 = 120 wide. Multiplying first keeps the integer division from losing the ratio.
            pictureWidth = h * panel / imageHeight;
        } else {
            const int k = h / imageHeight > 1 ? h / imageHeight : 1;
            pictureWidth = panel * k;
            pictureHeight = imageHeight * k;
        }
        POINT top = {r.left, r.top};
        ScreenToClient(parent, &top);
        MoveWindow(window, (GetSystemMetrics(SM_CXSCREEN) - pictureWidth) / 2, top.y, pictureWidth, pictureHeight,
                   TRUE);
        memoryDc = CreateCompatibleDC(dc);
        picture = CreateCompatibleBitmap(dc, pictureWidth, pictureHeight);
        previousBitmap = SelectObject(memoryDc, picture);
        RECT all = {0, 0, pictureWidth, pictureHeight};
        // The white shows wherever the image has the colour kTransparent, which TransparentImage
        // leaves out.
        FillRect(memoryDc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        TransparentImage(memoryDc, 0, 0, pictureWidth, pictureHeight, image, panel * (description.hasMap ? 1 : 0), 0,
                         panel, imageHeight, kTransparent);
        InvalidateRect(window, nullptr, TRUE);
    }
    ReleaseSkinImages(&description, nullptr);
    if (description.incompatibleLanguages) incompatibleLanguages = CopyText(description.incompatibleLanguages);
    if (CheckLanguageCompatibility(primary)) CheckLanguageCompatibility(secondary);
    ReleaseDC(window, dc);
    return sized ? 1 : 0;
}

int PreviewControl::CheckLanguageCompatibility(const WCHAR* code) {
    // A code matches anywhere in the list's text. With no list or no code there is nothing to
    // compare, which counts as compatible.
    if (!incompatibleLanguages || !code || !code[0] || !wcsstr(incompatibleLanguages, code)) return 1;
    ShowMessage(parent, MB_ICONWARNING, IDS_OPTIONS_TITLE, IDS_INCOMPATIBLE_SKIN);
    return 0;
}
