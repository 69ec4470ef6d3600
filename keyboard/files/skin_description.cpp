#include "keyboard/files/skin_description.h"

#include <cstdio>
#include <cstdlib>

#include "keyboard/files/skin_text.h"
#include <windows.h>

SkinDescription::SkinDescription()
    : landscape(0),
      textColor(0),
      calcResultColor(0),
      modifSwitchColor(0),
      noDiakrColor(0),
      hideLabels(0),
      hasMap(1),
      hasPressedState(1),
      charsReturnFromNum(0),
      landscapeSupport(0),
      resolutions{},
      azertyFix(0),
      advGestures(0),
      drawNumLabels(0),
      incompatibleLanguages(nullptr),
      textImage(nullptr),
      numericImage(nullptr),
      calcImage(nullptr),
      fxImage(nullptr),
      opaquePressed{},
      iniText(nullptr),
      iniSize(0),
      iniSkin{} {
    int width = GetSystemMetrics(SM_CXSCREEN);
    int height = GetSystemMetrics(SM_CYSCREEN);
    landscape = width > height || (width == 320 && height == 320);
}

SkinDescription::~SkinDescription() {
    std::free(incompatibleLanguages);
    incompatibleLanguages = nullptr;
    std::free(iniText);
}

const WCHAR* ModeName(int mode) {
    switch (mode) {
        case kModeLarge: return u"Large";
        case kModeCalc: return u"Calc";
        case kModeNumSmall: return u"NumSmall";
        case kModeNumLarge: return u"NumLarge";
        case kModeFx: return u"Fx";
        default: return u"Default";
    }
}

HBITMAP* ModeImageSlot(SkinDescription* description, int mode) {
    switch (mode) {
        case kModeCalc: return &description->calcImage;
        case kModeNumSmall:
        case kModeNumLarge: return &description->numericImage;
        case kModeFx: return &description->fxImage;
        default: return &description->textImage;
    }
}

void AppendModeSuffix(const SkinDescription* description, WCHAR* name, int capacity) {
    if (description->resolutions[0] == 0) {
        if (description->landscapeSupport && description->landscape) AppendWide(name, capacity, u"_L");
        return;
    }
    int width = GetSystemMetrics(SM_CXSCREEN);
    if (width >= 480 && description->resolutions[0] < 480) width /= 2;
    int i = 0;
    while (i + 1 < kMaxResolutions && description->resolutions[i + 1] != 0 && description->resolutions[i + 1] <= width)
        ++i;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "_%d", description->resolutions[i]);
    WCHAR wide[16];
    int n = 0;
    for (; suffix[n]; ++n) wide[n] = static_cast<WCHAR>(suffix[n]);
    wide[n] = 0;
    AppendWide(name, capacity, wide);
}

BOOL HasOpaquePressedPanel(const SkinDescription* description, HBITMAP image) {
    if (!image) return FALSE;
    for (HBITMAP opaque : description->opaquePressed)
        if (opaque == image) return TRUE;
    return FALSE;
}

void ReleaseSkinImages(SkinDescription* description, HBITMAP kept) {
    HBITMAP* slots[] = {&description->textImage, &description->numericImage, &description->calcImage,
                        &description->fxImage};
    for (HBITMAP* slot : slots) {
        if (*slot && *slot != kept) {
            DeleteObject(*slot);
            *slot = nullptr;
        }
    }
    // A handle deleted may come back for another picture.
    for (HBITMAP& opaque : description->opaquePressed)
        if (opaque != kept) opaque = nullptr;
    std::free(description->iniText);
    description->iniText = nullptr;
    description->iniSize = 0;
    description->iniSkin[0] = 0;
}
