// The device's plain look, shared by every control: white faces, black
// one-pixel lines, the blue highlight, grey for what cannot be used. Lines
// and boxes grow with the screen's density (two pixels at 192 DPI), so a
// control is as sharp at 480 x 640 as it is legible at 240 x 320.
#pragma once

#include <string>

#include "platform/base/types.h"
#include "platform/gdi/gdi.h"

namespace platform::look {

constexpr COLORREF kFace = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(0, 0, 0);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kLightGrey = RGB(212, 212, 212);
constexpr COLORREF kHighlight = RGB(0, 51, 153);
constexpr COLORREF kHighlightText = RGB(255, 255, 255);

// 1 at 96 DPI, 2 at 192 DPI.
int Scale();
// The dialog font, "Tahoma" 8 at the device's density; shared, never deleted.
// The face dialogs are drawn with for a template face (Tahoma stands in as
// its condensed DejaVu cut).
std::u16string DialogFace(std::u16string_view face);
HFONT DialogFont();
// The font a control was given (WM_SETFONT), else the dialog font.
HFONT FontOf(HWND control);

void Fill(HDC dc, const RECT& r, COLORREF colour);
// A frame of width pixels inside r.
void Frame(HDC dc, const RECT& r, COLORREF colour, int width);
// The dotted rectangle around what has the focus.
void FocusFrame(HDC dc, const RECT& r);
// A tick inside box.
void CheckMark(HDC dc, const RECT& box, COLORREF colour);
// A filled triangle pointing down (or up), centred in r.
void Arrow(HDC dc, const RECT& r, COLORREF colour, bool up);
// A triangle pointing left or right, centred in r.
void SideArrow(HDC dc, const RECT& r, COLORREF colour, bool left);
// A round button of diameter r's width.
void Circle(HDC dc, const RECT& r, COLORREF line, COLORREF inside);

// Text of the control in its colour, drawn transparently.
void Text(HDC dc, const std::u16string& text, RECT r, UINT format, COLORREF colour);
// Width and height of text in the dc's font.
SIZE Measure(HDC dc, const std::u16string& text);
int LineHeight(HDC dc);

// The brush and colours the parent gives the control (WM_CTLCOLOR*): the
// result is the background brush; the dc holds the text colour.
HBRUSH ParentColours(HWND control, HDC dc, UINT message);

std::u16string TextOf(HWND window);

}  // namespace platform::look
