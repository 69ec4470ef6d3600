#include "keyboard/render/key_preview.h"

#include <cstdlib>

#include "foundation/image_decoder.h"
#include "keyboard/state/keyboard_window.h"
#include "keyboard/render/key_label.h"
#include "keyboard/render/label_drawing.h"
#include "keyboard/files/skin_description.h"
#include "keyboard/files/skin_files.h"
#include "keyboard/state/module_state.h"

namespace {

constexpr WCHAR kPreviewClass[] = u"ZKbdHint";
constexpr COLORREF kTransparentColour = 0x00FF00FF;
bool previewClassRegistered = false;

// Null until CreatePreview has stored the pointer, which happens after CreateWindowExW returns;
// messages sent during creation therefore find no state.
KeyboardWindow* StateOf(HWND window) { return reinterpret_cast<KeyboardWindow*>(GetWindowLongW(window, GWL_USERDATA)); }

LRESULT PreviewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            RECT client = {};
            GetClientRect(window, &client);
            if (KeyboardWindow* kw = StateOf(window)) PaintPreview(kw, dc, client.right, client.bottom);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_ERASEBKGND:
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

// "KeyZoom" with the screen's variant suffix, decoded to 24 bits.
void LoadZoomImage(KeyboardWindow* kw) {
    WCHAR member[MAX_PATH] = u"KeyZoom";
    AppendModeSuffix(&kw->layout.skin, member, MAX_PATH);
    if (lstrlenW(member) + 4 >= MAX_PATH) return;
    lstrcpynW(member + lstrlenW(member), u".png", 5);
    BYTE* bytes = nullptr;
    DWORD size = 0;
    if (!ReadSkinFile(kw->settings.skinName, member, &bytes, &size)) return;
    HDC dc = GetDC(kw->window);
    kw->view.zoomImage.Reset(DecodeImageToBitmap(bytes, size, dc, 24));
    if (dc) ReleaseDC(kw->window, dc);
    std::free(bytes);
}

}  // namespace

BOOL CreatePreview(KeyboardWindow* kw) {
    if (kw->view.previewWindow) return TRUE;
    if (!kw->view.zoomImage) LoadZoomImage(kw);
    if (!previewClassRegistered) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = PreviewWndProc;
        wc.hInstance = moduleInstance;
        wc.lpszClassName = kPreviewClass;
        if (RegisterClassW(&wc)) previewClassRegistered = true;
    }
    BITMAP picture = {};
    if (kw->view.zoomImage && GetObjectW(kw->view.zoomImage, sizeof picture, &picture) == static_cast<int>(sizeof picture)) {
        kw->view.zoomWidth = picture.bmWidth;
        kw->view.zoomHeight = picture.bmHeight;
    } else {
        kw->view.zoomWidth = 0;
        kw->view.zoomHeight = 0;
    }
    RECT parent = {};
    GetWindowRect(kw->parentWindow, &parent);
    int y = parent.top - kw->view.zoomHeight;
    if (kw->view.modeImage && kw->view.modeImageInfo)
        y = parent.bottom - kw->view.modeImageInfo->bmHeight * kw->layout.scale - kw->view.zoomHeight;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - kw->view.zoomWidth) / 2;
    kw->view.previewWindow = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOPMOST, kPreviewClass, u"", WS_POPUP, x, y,
                                        kw->view.zoomWidth, kw->view.zoomHeight, nullptr, nullptr, moduleInstance, nullptr);
    if (!kw->view.previewWindow) return FALSE;
    SetWindowLongW(kw->view.previewWindow, GWL_USERDATA, reinterpret_cast<LONG_PTR>(kw));
    return TRUE;
}

void ShowPreview(KeyboardWindow* kw) {
    if (!kw->view.previewWindow || kw->pen.pressedKey <= 0 || kw->pen.pressedKey >= kKeyCount) return;
    const INT code = kw->layout.keyMap.keys[kw->pen.pressedKey].code;
    // Shift, the mode and command keys show none, nor the last key's.
    if (code >= 0x10100 || code == 0x10010) {
        HidePreview(kw);
        return;
    }
    InvalidateRect(kw->view.previewWindow, nullptr, FALSE);
    if (kw->settings.previewMiddle) {
        SetWindowPos(kw->view.previewWindow, HWND_TOPMOST, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE);
        return;
    }
    POINT at = {kw->pen.penDownX - kw->view.zoomWidth / 2, kw->pen.penDownY - kw->view.zoomHeight};
    ClientToScreen(kw->window, &at);
    SetWindowPos(kw->view.previewWindow, HWND_TOPMOST, at.x, at.y, kw->view.zoomWidth, kw->view.zoomHeight, SWP_SHOWWINDOW);
}

void HidePreview(KeyboardWindow* kw) {
    if (kw->view.previewWindow) ShowWindow(kw->view.previewWindow, SW_HIDE);
}

void DestroyPreview(KeyboardWindow* kw, BOOL unregisterClass) {
    if (kw->view.previewWindow) DestroyWindow(kw->view.previewWindow);
    kw->view.previewWindow = nullptr;
    if (unregisterClass && previewClassRegistered) {
        UnregisterClassW(kPreviewClass, moduleInstance);
        previewClassRegistered = false;
    }
    kw->view.zoomImage.Reset();
    kw->view.zoomWidth = 0;
    kw->view.zoomHeight = 0;
}

void PaintPreview(KeyboardWindow* kw, HDC dc, int w, int h) {
    if (!kw->view.modeImage) return;
    if (kw->view.zoomImage && w > 0 && h > 0)
        TransparentImage(dc, 0, 0, w, h, kw->view.zoomImage, 0, 0, w, h, kTransparentColour);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, static_cast<COLORREF>(kw->layout.skin.textColor));
    const int key = kw->pen.pressedKey;
    if (key <= 0 || key >= kKeyCount) return;
    const INT code = kw->layout.keyMap.keys[key].code;
    HFONT font = kw->view.largeKeyFont && code >= 0 && code < 0x10000 ? kw->view.largeKeyFont : kw->view.keyFont;
    HGDIOBJ previousFont = font ? SelectObject(dc, font) : nullptr;
    RECT r = {1, 1, w, h};
    const UINT flags = DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER | DT_CENTER;
    WCHAR label[kKeyLabelChars];
    if (GetKeyLabel(kw, key, label, kKeyLabelChars))
        DrawTextW(dc, label, -1, &r, flags);
    else if (code == 0x10008)
        DrawTintedGlyph(dc, kw->view.backGlyph, &r, static_cast<COLORREF>(kw->layout.skin.textColor));
    else if (code == 0x1000D)
        DrawTextW(dc, u"Ent", -1, &r, flags);
    if (previousFont) SelectObject(dc, previousFont);
}
