// Image lists: equal-sized images kept together, added from strips.
#pragma once

#include <optional>

#include "../gdi/rgba_image.h"
#include "../base/types.h"

#define ILC_MASK 0x0001u
#define ILC_COLOR 0x0000u
#define ILC_COLORDDB 0x00FEu
#define ILC_COLOR4 0x0004u
#define ILC_COLOR8 0x0008u
#define ILC_COLOR16 0x0010u
#define ILC_COLOR24 0x0018u
#define ILC_COLOR32 0x0020u

#define ILD_NORMAL 0x0000u
#define ILD_TRANSPARENT 0x0001u
#define ILD_MASK 0x0010u
#define ILD_IMAGE 0x0020u

#define CLR_NONE 0xFFFFFFFFu
#define CLR_DEFAULT 0xFF000000u

// A list of images of cx x cy. flags: a colour depth and ILC_MASK when the
// images have transparent parts. Room grows by grow images when full.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);

// Splits bitmap into images of the list's width, left to right (a strip
// narrower than one image adds nothing), pixels of colour mask transparent
// when the list has a mask. The bitmap stays the caller's. Returns the index
// of the first image added, or -1.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP bitmap, COLORREF mask);
// The same with an explicit mask bitmap (white = transparent) or none.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
BOOL ImageList_Remove(HIMAGELIST list, int index);

// Draws image index at (x, y), leaving its transparent pixels out.
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);

namespace platform {

// One image of a list, transparent pixels with alpha 0; nothing for a bad
// list or index. For shells that draw icons their own way.
std::optional<RgbaImage> ImageListImage(HIMAGELIST list, int index);

}  // namespace platform
