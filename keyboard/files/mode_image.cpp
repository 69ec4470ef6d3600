// Loading a mode's image: Skin.ini is read on every call (its switches and
// the mode's key rectangles), the image itself only once per slot.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/image_decoder.h"
#include "foundation/ini_file.h"
#include "foundation/trace_log.h"
#include "keyboard/files/skin_description.h"
#include "keyboard/files/skin_files.h"
#include "keyboard/files/skin_text.h"
#include <windows.h>

namespace {

const char kGeneral[] = "[General]";

void ReadGeneral(SkinDescription* d, const IniFile* ini) {
    d->textColor = ini->GetInt(kGeneral, "TextColor", 0);
    d->calcResultColor = ini->GetInt(kGeneral, "CalcResultColor", 0);
    d->modifSwitchColor = ini->GetInt(kGeneral, "ModifSwitchColor", d->textColor);
    d->noDiakrColor = ini->GetInt(kGeneral, "NoDiakrColor", d->textColor);
    d->hideLabels = ini->GetInt(kGeneral, "HideLabels", 0);
    d->hasMap = ini->GetInt(kGeneral, "HasMap", 1) != 0;
    d->hasPressedState = ini->GetInt(kGeneral, "HasPressedState", 1) != 0;
    d->charsReturnFromNum = ini->GetInt(kGeneral, "CharsReturnFromNum", 0) != 0;
    d->landscapeSupport = ini->GetInt(kGeneral, "LandscapeSupport", 0) != 0;
    d->azertyFix = ini->GetInt(kGeneral, "AzertyFix", 0) != 0;
    d->advGestures = ini->GetInt(kGeneral, "AdvGestures", 0) != 0;
    d->drawNumLabels = ini->GetInt(kGeneral, "DrawNumLabels", 0) != 0;
}

// "240,320" or "240 320": up to seven widths, separated by commas, blanks
// or tabs; a zero (or what is no number) or the end of the text ends the list.
void ReadResolutions(SkinDescription* d, const char* text) {
    int n = 0;
    const char* p = text;
    while (p && n < kMaxResolutions) {
        while (*p == ' ' || *p == '\t' || *p == ',') ++p;
        if (!*p) break;
        char* end = nullptr;
        int value = static_cast<int>(std::strtol(p, &end, 10));
        p = end;
        d->resolutions[n++] = value;
        if (value == 0) break;
    }
    for (int i = n; i <= kMaxResolutions; ++i) d->resolutions[i] = 0;
}

void ReadIncompatibleLanguages(SkinDescription* d, const char* text) {
    std::free(d->incompatibleLanguages);
    d->incompatibleLanguages = nullptr;
    if (!text) return;
    int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (length <= 0) return;
    WCHAR* wide = static_cast<WCHAR*>(std::malloc(sizeof(WCHAR) * static_cast<SIZE_T>(length)));
    if (!wide) return;
    if (MultiByteToWideChar(CP_ACP, 0, text, -1, wide, length) != length) {
        std::free(wide);
        return;
    }
    d->incompatibleLanguages = wide;
}

// An edge far outside every screen is held at 2^30 either way, so that no
// sum, width or middle of a key's edges wraps around.
LONG Edge(long long value) {
    constexpr long long kFar = 1ll << 30;
    return static_cast<LONG>(value < -kFar ? -kFar : value > kFar ? kFar : value);
}

// The key-number lines of the mode's section: "left,top,width,height".
void ReadKeyRectangles(const SkinDescription* d, const IniFile* ini, const WCHAR* name, KeyMap* keyMap) {
    // "[" + name + "]" in 8-bit text, cut to 31 characters.
    char section[32];
    int n = 0;
    section[n++] = '[';
    for (int i = 0; name[i] && n < 31; ++i) section[n++] = name[i] < 0x80 ? static_cast<char>(name[i]) : '?';
    if (n < 31) section[n++] = ']';
    section[n] = 0;
    int cursor = 0;
    const char* key = nullptr;
    const char* value = nullptr;
    while (ini->NextInSection(section, &cursor, &key, &value)) {
        int k = 0;
        if (!key || !value || std::sscanf(key, "%d", &k) != 1 || k < 0 || k >= kKeyCount) continue;
        if (d->azertyFix && k == 48 && keyMap->keys[48].code == 44) k = 38;
        int left, top, width, height;
        RECT& rect = keyMap->keys[k].rect;
        if (std::sscanf(value, "%d,%d,%d,%d", &left, &top, &width, &height) == 4) {
            rect.left = Edge(left);
            rect.top = Edge(top);
            rect.right = Edge(static_cast<long long>(left) + width);
            rect.bottom = Edge(static_cast<long long>(top) + height);
        } else {
            rect = RECT{0, 0, 0, 0};
        }
    }
}

// A pressed panel of a 24-bit image without one magenta pixel is noted in
// the first free place; a picture whose pixels cannot be read is not.
void NoteOpaquePressedPanel(SkinDescription* d, HBITMAP image) {
    BITMAP info = {};
    if (!image || !d->hasPressedState || GetObjectW(image, sizeof info, &info) != static_cast<int>(sizeof info) ||
        !info.bmBits || info.bmBitsPixel != 24)
        return;
    const int panels = 1 + (d->hasMap ? 1 : 0) + 1;
    const int width = info.bmWidth / panels;
    const int first = width * (panels - 1);
    for (int y = 0; y < info.bmHeight; ++y) {
        const BYTE* p = static_cast<const BYTE*>(info.bmBits) + static_cast<size_t>(y) * info.bmWidthBytes +
                        static_cast<size_t>(first) * 3;
        for (int x = 0; x < width; ++x, p += 3)
            if (p[0] == 0xFF && p[1] == 0x00 && p[2] == 0xFF) return;
    }
    for (HBITMAP& opaque : d->opaquePressed)
        if (!opaque || opaque == image) {
            opaque = image;
            return;
        }
}

// Skin.ini is read from the skin again unless images of that skin are kept:
// they came with the text kept beside them, and are as old as it is. Each
// call parses a copy, since parsing writes into the text. Null when the skin
// has none.
char* CopyOfSkinIni(SkinDescription* d, const WCHAR* skin) {
    const bool imagesKept = d->textImage || d->numericImage || d->calcImage || d->fxImage;
    const bool cached = imagesKept && d->iniText && lstrcmpW(d->iniSkin, skin) == 0;
    if (!cached) {
        std::free(d->iniText);
        d->iniText = nullptr;
        d->iniSkin[0] = 0;
        BYTE* bytes = nullptr;
        DWORD size = 0;
        if (!ReadSkinFile(skin, u"Skin.ini", &bytes, &size)) return nullptr;
        // A name too long to note is read again next time.
        if (WideLen(skin) >= MAX_PATH) return reinterpret_cast<char*>(bytes);
        d->iniText = reinterpret_cast<char*>(bytes);
        d->iniSize = size;
        CopyWide(d->iniSkin, MAX_PATH, skin);
    }
    char* copy = static_cast<char*>(std::malloc(static_cast<size_t>(d->iniSize) + 1));
    if (!copy) return nullptr;
    std::memcpy(copy, d->iniText, d->iniSize);
    copy[d->iniSize] = 0;
    return copy;
}

}  // namespace

HBITMAP LoadModeImage(SkinDescription* d, const WCHAR* skin, int mode, HDC dc, KeyMap* keyMap) {
    IniFile ini;
    char* text = CopyOfSkinIni(d, skin);
    if (text) {
        ini.Parse(text);
        std::free(text);
    }
    ReadGeneral(d, &ini);
    ReadResolutions(d, ini.GetString(kGeneral, "Resolutions"));
    ReadIncompatibleLanguages(d, ini.GetString(kGeneral, "IncompatibleLanguages"));

    WCHAR name[MAX_PATH];
    CopyWide(name, MAX_PATH, ModeName(mode));
    AppendModeSuffix(d, name, MAX_PATH);
    if (keyMap) ReadKeyRectangles(d, &ini, name, keyMap);

    HBITMAP* slot = ModeImageSlot(d, mode);
    if (!*slot) {
        WCHAR member[MAX_PATH];
        CopyWide(member, MAX_PATH, name);
        BYTE* bytes = nullptr;
        DWORD size = 0;
        if (AppendWide(member, MAX_PATH, u".png") && ReadSkinFile(skin, member, &bytes, &size)) {
            TraceMessage(u"Loading mode image %s\n", member);
            *slot = DecodeImageToBitmap(bytes, size, dc, d->hasMap && keyMap ? 24 : 0);
            std::free(bytes);
            NoteOpaquePressedPanel(d, *slot);
        }
    }
    return *slot;
}
