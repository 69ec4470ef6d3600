// A picture of one mode of a skin, as the keyboard shows its normal panel,
// scaled into a band of a page. It also warns when the skin declares itself
// unfit for a chosen language.
#pragma once

#include "options/framework/window_object.h"

// Message 2022 and its caption.
#define IDS_INCOMPATIBLE_SKIN 2022

class PreviewControl : public WindowObject {
public:
    PreviewControl();
    ~PreviewControl() override;

    // A hidden child "static" of parent over the screen rectangle band.
    BOOL Create(HWND parent, const RECT* band);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    // 1 when a picture of the skin's mode was drawn; the control is then
    // centred on the screen and sized to it. The codes are checked against
    // the skin's "IncompatibleLanguages" (one warning at most).
    int LoadSkinPreview(const WCHAR* skin, int mode, const WCHAR* primary, const WCHAR* secondary);
    // 1 when no warning was needed, 0 after warning.
    int CheckLanguageCompatibility(const WCHAR* code);

    HWND parent;
    HDC memoryDc;
    HGDIOBJ previousBitmap;
    HBITMAP picture;
    int pictureWidth;
    int pictureHeight;
    WCHAR* incompatibleLanguages;

private:
    void ReleasePicture();
};
