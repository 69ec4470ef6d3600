// The key preview popup. Its KeyZoom picture and the label drawn on it come
// with the key maps and the image decoder; until then the popup is made at
// the size of no picture (0 x 0) and shows nothing.
#include "keyboard/render/key_preview.h"

#include "keyboard/window/keyboard_window.h"
#include "keyboard/window/module_state.h"

namespace {

constexpr WCHAR kPreviewClass[] = u"ZKbdHint";
bool previewClassRegistered = false;

LRESULT PreviewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_ERASEBKGND:
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

BOOL CreatePreview(KeyboardWindow* kw) {
    if (kw->previewWindow) return TRUE;
    if (!previewClassRegistered) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = PreviewWndProc;
        wc.hInstance = moduleInstance;
        wc.lpszClassName = kPreviewClass;
        if (RegisterClassW(&wc)) previewClassRegistered = true;
    }
    kw->zoomWidth = 0;
    kw->zoomHeight = 0;
    RECT parent = {};
    GetWindowRect(kw->parentWindow, &parent);
    int y = parent.top - kw->zoomHeight;
    if (kw->modeImage && kw->modeImageInfo)
        y = parent.bottom - kw->modeImageInfo->bmHeight * kw->scale - kw->zoomHeight;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - kw->zoomWidth) / 2;
    kw->previewWindow = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOPMOST, kPreviewClass, u"", WS_POPUP, x, y,
                                        kw->zoomWidth, kw->zoomHeight, nullptr, nullptr, moduleInstance, nullptr);
    if (!kw->previewWindow) return FALSE;
    SetWindowLongW(kw->previewWindow, GWL_USERDATA, reinterpret_cast<LONG_PTR>(kw));
    return TRUE;
}

void DestroyPreview(KeyboardWindow* kw, BOOL unregisterClass) {
    if (kw->previewWindow) DestroyWindow(kw->previewWindow);
    kw->previewWindow = nullptr;
    if (unregisterClass && previewClassRegistered) {
        UnregisterClassW(kPreviewClass, moduleInstance);
        previewClassRegistered = false;
    }
    if (kw->zoomImage) DeleteObject(kw->zoomImage);
    kw->zoomImage = nullptr;
    kw->zoomWidth = 0;
    kw->zoomHeight = 0;
}

void HidePreview(KeyboardWindow* kw) {
    if (kw->previewWindow) ShowWindow(kw->previewWindow, SW_HIDE);
}
