// The look of the keyboard as the skin describes it: the [General] values of
// Skin.ini and the decoded mode images, one slot per kind of mode.
#pragma once

#include "keyboard/files/key_map.h"
#include <windows.h>

enum KeyboardMode {
    kModeDefault = 0,
    kModeLarge = 1,
    kModeCalc = 2,
    kModeNumSmall = 3,
    kModeNumLarge = 4,
    kModeFx = 5,
};

enum { kMaxResolutions = 7 };

struct SkinDescription {
    BOOL landscape;
    INT textColor;
    INT calcResultColor;
    INT modifSwitchColor;
    INT noDiakrColor;
    INT hideLabels;
    BOOL hasMap;
    BOOL hasPressedState;
    BOOL charsReturnFromNum;
    BOOL landscapeSupport;
    INT resolutions[kMaxResolutions + 1];
    BOOL azertyFix;
    BOOL advGestures;
    BOOL drawNumLabels;
    WCHAR* incompatibleLanguages;
    HBITMAP textImage;
    HBITMAP numericImage;
    HBITMAP calcImage;
    HBITMAP fxImage;
    // The decoded mode images whose pressed panel has no transparent pixel,
    // found as each is decoded: a key pressed on them hides all under it.
    HBITMAP opaquePressed[4];
    // Skin.ini's bytes as read for the skin named iniSkin, kept with the
    // images: a switch between cached modes parses them again but does not
    // open the skin again. Released with the images.
    char* iniText;
    DWORD iniSize;
    WCHAR iniSkin[MAX_PATH];

    // Initial state: landscape when the screen is wider than high or square
    // 320 x 320; map and pressed panels assumed; nothing else set.
    SkinDescription();
    // Frees incompatibleLanguages and iniText; the window releases the images.
    ~SkinDescription();
    SkinDescription(const SkinDescription&) = delete;
    SkinDescription& operator=(const SkinDescription&) = delete;
};

// Appends the variant suffix of the current screen ("", "_L" or "_240") to a
// mode name held in a buffer of the given capacity in characters.
void AppendModeSuffix(const SkinDescription* description, WCHAR* name, int capacity);

// Name of a mode as its image and key rectangle section are named.
const WCHAR* ModeName(int mode);

// The slot a mode's image lives in.
HBITMAP* ModeImageSlot(SkinDescription* description, int mode);

// Whether image, a mode image of the description, has a pressed panel
// without transparent pixels.
BOOL HasOpaquePressedPanel(const SkinDescription* description, HBITMAP image);
// Deletes every mode image except kept (all of them when kept is null), and
// forgets the Skin.ini read with them.
void ReleaseSkinImages(SkinDescription* description, HBITMAP kept);

// Reads Skin.ini into the description (and, with a key map, the mode's key
// rectangles) and returns the mode's image, decoding it on first use.
HBITMAP LoadModeImage(SkinDescription* description, const WCHAR* skin, int mode, HDC dc, KeyMap* keyMap);
