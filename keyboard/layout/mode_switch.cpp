// Switching modes: the mode's key map, its skin image, the scale it is shown
// at, the panel size, and the key rectangles read from the key-map panel.
// A failed step is reported once per kind; the caller picks the fallback.
#include "keyboard/layout/mode_switch.h"

#include <cstdlib>

#include "foundation/trace_log.h"
#include "keyboard/layout/modifiers.h"
#include "keyboard/layout/variant_table.h"
#include "keyboard/render/key_preview.h"
#include "keyboard/render/painting.h"
#include "keyboard/files/key_map_colour.h"
#include "keyboard/files/key_map_loader.h"
#include "keyboard/state/keyboard_window.h"
#include "keyboard/state/launch_options.h"
#include "keyboard/state/sip_geometry.h"

namespace {

enum { kErrorLanguageMap = 2001, kErrorNumericMap = 2002, kErrorSkin = 2003, kErrorMode = 2004 };

// How long after the calculator typed a switch waits, and for how long.
constexpr DWORD kCalculatorTextWindow = 500;
constexpr DWORD kCalculatorTextPause = 250;

BOOL* ReportedFlag(KeyboardWindow* kw, int code) {
    return code == kErrorSkin   ? &kw->layout.skinErrorReported
           : code == kErrorMode ? &kw->layout.modeErrorReported
                                : &kw->layout.keyMapErrorReported;
}

// Each kind of failure reaches the user once until a switch gets past it. A
// failure that cannot be shown now (the quiet first seconds, no options
// program) waits, and is shown when it can be: it counts as reported only
// once it was.
void ReportOnce(KeyboardWindow* kw, int code) {
    BOOL* flag = ReportedFlag(kw, code);
    if (*flag) return;
    if (const DWORD quiet = QuietTimeLeft(); quiet > 0) {
        kw->layout.pendingReport = code;
        if (kw->window) SetTimer(kw->window, PENDING_REPORT_TIMER, quiet, nullptr);
        return;
    }
    if (ReportModeError(kw, code)) {
        *flag = TRUE;
        if (kw->layout.pendingReport == code) kw->layout.pendingReport = 0;
    } else {
        kw->layout.pendingReport = code;
    }
}

// Installs the key map of the mode; 0 with the error to report.
int InstallKeyMap(KeyboardWindow* kw, int mode, int* error) {
    if (mode == kw->settings.textMode) {
        const WCHAR* language = kw->settings.activeLanguage == 2 ? kw->settings.secondaryLanguage : kw->settings.primaryLanguage;
        if (LoadKeyMap(&kw->layout.keyMap, language, TRUE)) return 1;
        TraceMessage(u"SetMode failed - LoadKeyMap\n");
        *error = kErrorLanguageMap;
        return 0;
    }
    switch (mode) {
        case kModeCalc:
            SetCalculatorKeyMap(&kw->layout.keyMap);
            return 1;
        case kModeNumSmall:
        case kModeNumLarge:
            if (LoadKeyMap(&kw->layout.keyMap, u"Numeric", TRUE)) return 1;
            TraceMessage(u"SetMode failed - LoadKeyMap\n");
            *error = kErrorNumericMap;
            return 0;
        case kModeFx:
            SetFxKeyMap(&kw->layout.keyMap);
            return 1;
        default:
            *error = kErrorMode;
            return 0;
    }
}

// The bitmap record of the new image; a record of an earlier image is gone
// either way.
bool ReadImageInfo(KeyboardWindow* kw) {
    std::free(kw->view.modeImageInfo);
    kw->view.modeImageInfo = nullptr;
    if (!kw->view.modeImage) return false;
    BITMAP* info = static_cast<BITMAP*>(std::malloc(sizeof(BITMAP)));
    if (!info) return false;
    if (GetObjectW(kw->view.modeImage, sizeof(BITMAP), info) != static_cast<int>(sizeof(BITMAP))) {
        std::free(info);
        return false;
    }
    kw->view.modeImageInfo = info;
    return true;
}

// The panel is resized when its scaled size differs from the SIP manager's
// client area: the same image at the same scale is not laid out again.
bool NeedsResize(const KeyboardWindow* kw, int panelWidth, const RECT& client) {
    return kw->layout.scale * panelWidth != client.right - client.left ||
           kw->layout.scale * kw->view.modeImageInfo->bmHeight != client.bottom - client.top;
}

void ResizePanel(KeyboardWindow* kw, int panelWidth, const RECT& client) {
    const int width = kw->layout.scale * panelWidth;
    const int height = kw->layout.scale * kw->view.modeImageInfo->bmHeight;
    TraceMessage(u"New size: %d,%d (client rect:%d,%d,%d,%d)\n", width, height, client.left, client.top, client.right,
                 client.bottom);
    RECT& r = kw->imInfo.rcSipRect;
    r.top = r.bottom - height;
    r.left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    r.right = r.left + width;
    kw->callback->SetImInfo(&kw->imInfo);
    TraceMessage(u"Setting rect:%d,%d,%d,%d\n", r.left, r.top, r.right, r.bottom);
    if (kw->window) SetWindowPos(kw->window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
}

// The map panel as the scan reads it: the rows found and the panel's width
// worked out once, not again for every pixel looked at.
struct MapPanel {
    const BYTE* bits = nullptr;
    size_t stride = 0;
    int width = 0;
    int height = 0;

    DWORD At(int x, int y) const {
        if (!bits || y < 0 || y >= height || x < 0 || x >= width) return 0;
        const BYTE* p = bits + static_cast<size_t>(height - y - 1) * stride + static_cast<size_t>(x) * 3;
        return p[0] * 0x10000u + p[1] * 0x100u + p[2];
    }
};

MapPanel PanelOf(const KeyboardWindow* kw) {
    MapPanel panel;
    const BITMAP* info = kw->view.modeImageInfo;
    if (!kw->view.modeImage || !info || !info->bmBits || info->bmBitsPixel != 24) return panel;
    panel.bits = static_cast<const BYTE*>(info->bmBits);
    panel.stride = static_cast<size_t>(info->bmWidthBytes);
    panel.width = CurrentPanelWidth(kw);
    panel.height = info->bmHeight;
    return panel;
}

// A panel wider than the screen, or so high that less than a third of the
// screen stays for the application, cannot be shown: a skin picture of a few
// pixels would otherwise be scaled up to fill the screen.
bool PanelFitsScreen(const KeyboardWindow* kw, int panelWidth) {
    const long long width = static_cast<long long>(kw->layout.scale) * panelWidth;
    const long long height = static_cast<long long>(kw->layout.scale) * kw->view.modeImageInfo->bmHeight;
    return width <= GetSystemMetrics(SM_CXSCREEN) && height * 3 <= 2LL * GetSystemMetrics(SM_CYSCREEN);
}

// Whether the key-map panel marks any key: one that marks none (or a picture
// that cannot hold the colours) would make a keyboard that types nothing.
bool MapHasKeys(const MapPanel& panel) {
    for (int y = 0; y < panel.height; ++y)
        for (int x = 0; x < panel.width; ++x)
            if (KeyOfMapColour(panel.At(x, y), kMapColourBgr) != 0) return true;
    return false;
}

// The area of one key colour that starts at (x, y), grown downwards row by
// row while the middle of the next row still has the colour.
RECT TraceKeyArea(const MapPanel& panel, int x, int y, DWORD c) {
    RECT r = {x, y, x, y};
    if (panel.At(x, y + 1) != c) return r;
    for (int row = y + 1; row < panel.height; ++row) {
        r.bottom = row;
        while (panel.At(r.left - 1, row) == c) --r.left;
        while (panel.At(r.right + 1, row) == c) ++r.right;
        if (panel.At((r.left + r.right) / 2, row + 1) != c) break;
    }
    return r;
}

// Probes just inside the key's edges: another key's colour there means the
// key is not the rectangle its rect says.
BOOL IsRectangular(const KeyboardWindow* kw, const MapPanel& panel, int key) {
    RECT r = kw->layout.keyMap.keys[key].rect;
    r.left += 2, r.top += 2, r.right -= 2, r.bottom -= 2;
    const int middle = (r.left + r.right) / 2;
    const int centre = (r.top + r.bottom) / 2;
    const POINT probes[] = {{r.left, r.top},   {r.left, r.bottom}, {r.right, r.top}, {r.right, r.bottom},
                            {middle, r.top},   {middle, r.bottom}, {r.left, centre}, {r.right, centre}};
    const int scale = kw->layout.scale > 0 ? kw->layout.scale : 1;
    for (const POINT& p : probes) {
        const DWORD c = panel.At(p.x / scale, p.y / scale);
        if (IsKeyMark(c, kMapColourBgr) && MapColourBlue(c, kMapColourBgr) != key) return FALSE;
    }
    return TRUE;
}

}  // namespace

BOOL ReportModeError(KeyboardWindow* kw, int code) {
    WCHAR arguments[64];
    StringCchPrintfW(arguments, 64, u"-p:%x -err:%d", HandleValue(kw->window), code);
    return LaunchOptionsProgram(kw->window, arguments, FALSE);
}

void ShowPendingReport(KeyboardWindow* kw) {
    if (kw->window) KillTimer(kw->window, PENDING_REPORT_TIMER);
    const int code = kw->layout.pendingReport;
    if (code == 0) return;
    kw->layout.pendingReport = 0;
    // A failure that the fallback overcame stays unshown (in the first
    // seconds a skin may still have been being installed); one that left
    // the keyboard without any skin is shown now.
    if (kw->layout.cannotShowSkin) ReportOnce(kw, code);
}

DWORD ReadMapPixel(KeyboardWindow* kw, int x, int y, BOOL scaled) {
    if (scaled && kw->layout.scale > 0) x /= kw->layout.scale, y /= kw->layout.scale;
    return PanelOf(kw).At(x, y);
}

BOOL IsRectangularKey(KeyboardWindow* kw, int key) { return IsRectangular(kw, PanelOf(kw), key); }

void AttachKeyMapping(KeyboardWindow* kw) {
    if (!kw->view.modeImage || !kw->view.modeImageInfo) return;
    const MapPanel panel = PanelOf(kw);
    if (!panel.bits) return;
    const int scale = kw->layout.scale;
    for (int y = 0; y < panel.height; ++y) {
        // The scan reads the rows itself: every pixel of the panel is looked
        // at, and the checks of At would cost more than the reading.
        const BYTE* row = panel.bits + static_cast<size_t>(panel.height - y - 1) * panel.stride;
        for (int x = 0; x < panel.width; ++x) {
            const BYTE* p = row + static_cast<size_t>(x) * 3;
            // Most pixels are no key's: their red alone says so.
            if (p[2] < kKeyMarkRed) continue;
            const DWORD c = p[0] * 0x10000u + p[1] * 0x100u + p[2];
            const int key = KeyOfMapColour(c, kMapColourBgr);
            if (key == 0) continue;
            KeyDefinition& k = kw->layout.keyMap.keys[key];
            if (k.rect.right == 0) {
                const RECT r = TraceKeyArea(panel, x, y, c);
                k.rect = RECT{(r.left - 1) * scale, (r.top - 1) * scale, (r.right + 1) * scale, (r.bottom + 1) * scale};
                k.mapColour = 0;
                if (!IsRectangular(kw, panel, key)) k.mapColour = c;
            }
            // The rest of the key's row is skipped.
            if (scale * x <= k.rect.right) x = k.rect.right / scale;
        }
    }
}

BOOL SetMode(KeyboardWindow* kw, int mode) {
    TraceMessage(u"SetMode started\n");
    kw->layout.scale = GetSystemMetrics(SM_CXSCREEN) / 240;
    if (kw->layout.scale < 1) kw->layout.scale = 1;
    // Give the application time to take the calculator's last text.
    if (kw->calculator.lastTypedTick && GetTickCount() - kw->calculator.lastTypedTick < kCalculatorTextWindow)
        Sleep(kCalculatorTextPause);
    ReleaseVariantTable(kw);

    int error = 0;
    if (!InstallKeyMap(kw, mode, &error)) {
        ReportOnce(kw, error);
        return FALSE;
    }
    kw->layout.keyMapErrorReported = FALSE;
    kw->layout.modeErrorReported = FALSE;

    HDC dc = GetDC(kw->window);
    kw->view.modeImage = LoadModeImage(&kw->layout.skin, kw->settings.skinName, mode, dc, &kw->layout.keyMap);
    ReleaseDC(kw->window, dc);
    if (!ReadImageInfo(kw)) {
        kw->view.modeImage = nullptr;
        TraceMessage(u"SetMode failed - LoadSkin\n");
        ReportOnce(kw, kErrorSkin);
        return FALSE;
    }
    const int panelWidth = CurrentPanelWidth(kw);
    if (panelWidth <= 0) return FALSE;

    RECT client = {};
    GetClientRect(kw->parentWindow, &client);
    // The SIP manager's window is only as wide as the last panel it was
    // given: after a narrower pad the text panel may still use the screen.
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int clientWidth = client.right - client.left;
    kw->layout.scale = (clientWidth > screenWidth ? clientWidth : screenWidth) / panelWidth;
    if (kw->layout.scale < 1) kw->layout.scale = 1;
    const char16_t* bad = !PanelFitsScreen(kw, panelWidth) ? u"SetMode failed - panel does not fit the screen\n"
                          : kw->layout.skin.hasMap && !MapHasKeys(PanelOf(kw))
                              ? u"SetMode failed - no keys in the map\n"
                              : nullptr;
    if (bad) {
        kw->view.modeImage = nullptr;
        std::free(kw->view.modeImageInfo);
        kw->view.modeImageInfo = nullptr;
        TraceMessage(bad);
        ReportOnce(kw, kErrorSkin);
        return FALSE;
    }
    if (kw->callback && NeedsResize(kw, panelWidth, client)) ResizePanel(kw, panelWidth, client);

    kw->layout.currentMode = mode;
    kw->layout.skinErrorReported = FALSE;
    kw->layout.cannotShowSkin = FALSE;
    TraceMessage(u"Attaching key mapping\n");
    if (kw->layout.skin.hasMap) AttachKeyMapping(kw);
    BuildVariantTable(kw);
    TraceMessage(u"ClearStates\n");
    ReleaseModifiers(kw, TRUE);
    TraceMessage(u"RefreshKeyLabels\n");
    RefreshKeyboard(kw, nullptr);
    TraceMessage(u"SetMode succeeded\n");
    return TRUE;
}

BOOL ShowFallbackSkin(KeyboardWindow* kw) {
    // The pictures still loaded are the failed skin's: kept, the fallback
    // would show them (or one too narrow to show) under its own name.
    const bool hadPreview = kw->view.previewWindow != nullptr;
    ReleaseModeImages(kw, nullptr);
    lstrcpynW(kw->settings.skinName, u"iSkin", kSkinNameChars);
    lstrcpynW(kw->settings.primaryLanguage, u"US", kLanguageChars);
    kw->settings.activeLanguage = 1;
    const BOOL shown = SetMode(kw, kw->settings.textMode);
    if (hadPreview) CreatePreview(kw);
    if (!shown) {
        // Not even iSkin: the panel says so instead of staying blank.
        kw->layout.cannotShowSkin = TRUE;
        RefreshKeyboard(kw, nullptr);
    }
    return shown;
}
