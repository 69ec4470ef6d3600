#include "keyboard/layout/keyboard_fonts.h"

#include <windows.h>

#include "keyboard/files/keyboard_settings.h"
#include "keyboard/files/skin_files.h"
#include "keyboard/state/keyboard_window.h"
#include "keyboard/state/module_state.h"
#include "keyboard/state/sip_geometry.h"

namespace {

constexpr BYTE kClearTypeQuality = 5;
constexpr BYTE kClearTypeNaturalQuality = 6;

// Sizes from a damaged skin or registry can be any number: the arithmetic
// is done wide and kept within the range in which the large font's doubled
// height still fits.
constexpr long long kLargestHeight = 0x3FFFFFFF;
// Doubling 0x3FFFFFFF gives 0x7FFFFFFE, which a LONG still holds.
LONG ClampHeight(long long height) {
    return static_cast<LONG>(height > kLargestHeight    ? kLargestHeight
                             : height < -kLargestHeight ? -kLargestHeight
                                                        : height);
}

void SetFace(LOGFONTW* font, const WCHAR* face) {
    lstrcpynW(font->lfFaceName, face && face[0] ? face : u"Tahoma", LF_FACESIZE);
}

}  // namespace

BOOL IsClearTypeAvailable() {
    int& clearTypeAvailable = loadValues.clearTypeAvailable;
    // A negative value means not asked yet; later calls reuse the 0 or 1. It becomes 1 before the
    // query, so a failed GetVersionExW counts as available.
    if (clearTypeAvailable < 0) {
        OSVERSIONINFOW version = {};
        version.dwOSVersionInfoSize = sizeof(version);
        clearTypeAvailable = 1;
        if (GetVersionExW(&version) && version.dwMajorVersion < 4 && version.dwBuildNumber >= 1 &&
            version.dwBuildNumber <= 9999)
            clearTypeAvailable = 0;
    }
    return clearTypeAvailable;
}

BOOL IsPixelDoubled() { return IsHighResolution() && GetSystemMetrics(SM_CXSMICON) == 16; }

HFONT CreateUiFont(BOOL bold, int size, BOOL clearType) {
    LOGFONTW font = {};
    if (GetObjectW(GetStockObject(SYSTEM_FONT), sizeof(font), &font) != static_cast<int>(sizeof(font))) {
        font = LOGFONTW{};
        SetFace(&font, u"Tahoma");
    }
    font.lfHeight = ClampHeight(static_cast<long long>(size) * GetSystemMetrics(SM_CXBORDER));
    if (bold) font.lfWeight = FW_BOLD;
    if (clearType && IsClearTypeAvailable()) font.lfQuality = kClearTypeNaturalQuality;
    return CreateFontIndirectW(&font);
}

void CreateKeyFonts(KeyboardWindow* kw, KeyboardSettings* settings) {
    LOGFONTW font = {};
    SetFace(&font, settings->fontFace);
    if (settings->fontSize == 0) {
        ReadSkinFont(kw->settings.skinName, &settings->fontSize, &settings->bold, &settings->clearType);
        settings->fontSize = ClampHeight(-static_cast<long long>(settings->fontSize) * (IsPixelDoubled() ? 2 : 1));
        // Kept from now on, until the user picks a size of his own.
        if (_wcsicmp(settings->skin, kw->settings.skinName) == 0) settings->Transfer(true);
    }
    font.lfHeight = ClampHeight(static_cast<long long>(GetSystemMetrics(SM_CXICON)) * settings->fontSize / 32);
    if (settings->bold) font.lfWeight = FW_BOLD;
    if (settings->clearType && IsClearTypeAvailable()) font.lfQuality = kClearTypeQuality;

    kw->view.keyFont.Reset();
    kw->view.keyFont.Reset(CreateFontIndirectW(&font));
    font.lfHeight *= 2;
    kw->view.largeKeyFont.Reset();
    kw->view.largeKeyFont.Reset(CreateFontIndirectW(&font));
}
