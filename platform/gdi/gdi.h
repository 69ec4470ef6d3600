// GDI: device contexts, bitmaps, DIB sections, brushes, pens, regions, fonts,
// text and blits. Every object lives in one table; a handle of the wrong kind
// or of a deleted object makes a call fail (ERROR_INVALID_HANDLE), never crash.
#pragma once

#include "../base/types.h"
#include "gdi_records.h"
#include "surface.h"

// ---- device contexts ------------------------------------------------------------
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT objectType);
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int savedDc);
int GetDeviceCaps(HDC dc, int index);
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
// The window a window device context paints, or null.
HWND WindowFromDC(HDC dc);

// ---- objects --------------------------------------------------------------------
BOOL DeleteObject(HGDIOBJ object);
int GetObjectW(HGDIOBJ object, int size, LPVOID buffer);
DWORD GetObjectType(HGDIOBJ object);
HGDIOBJ GetStockObject(int index);
inline int GetObject(HGDIOBJ object, int size, LPVOID buffer) { return GetObjectW(object, size, buffer); }

// ---- bitmaps --------------------------------------------------------------------
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// A bitmap over the caller's memory, laid out as the BITMAPINFO says with
// rows stride bytes apart; the memory must outlive the bitmap.
HBITMAP CreateBitmapFromPointer(const BITMAPINFO* info, int stride, void* bits);

// ---- brushes, pens, system colours ------------------------------------------------
HBRUSH CreateSolidBrush(COLORREF colour);
HPEN CreatePen(int style, int width, COLORREF colour);
DWORD GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);

// ---- drawing --------------------------------------------------------------------
// A brush handle may also be a system colour index plus 1.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* rect);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
// Filled with the brush (even-odd) and outlined with the pen.
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
COLORREF GetPixel(HDC dc, int x, int y);

// ---- blits ------------------------------------------------------------------------
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int widthSrc,
                int heightSrc, DWORD rop);
// Copies pixels laid out as info says. As the platform defines it, the
// source rectangle of a bottom-up DIB is measured from its bottom row.
int StretchDIBits(HDC dst, int x, int y, int width, int height, int xSrc, int ySrc, int widthSrc, int heightSrc,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
BOOL PatBlt(HDC dst, int x, int y, int width, int height, DWORD rop);
// Stretches the source rectangle of src (a bitmap or a device context) onto
// the destination rectangle, leaving the pixels of colour transparent out.
BOOL TransparentImage(HDC dst, int x, int y, int width, int height, HANDLE src, int xSrc, int ySrc, int widthSrc,
                      int heightSrc, COLORREF transparent);
BOOL TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int widthSrc,
                    int heightSrc, UINT transparent);

// ---- clipping -------------------------------------------------------------------
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
int SelectClipRgn(HDC dc, HRGN region);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int GetClipBox(HDC dc, LPRECT rect);
int GetRgnBox(HRGN region, LPRECT rect);

// ---- fonts and text ---------------------------------------------------------------
HFONT CreateFontIndirectW(const LOGFONTW* logFont);
BOOL GetTextMetricsW(HDC dc, LPTEXTMETRICW metrics);
int GetTextFaceW(HDC dc, int count, LPWSTR faceName);
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size);
BOOL GetTextExtentExPointW(HDC dc, LPCWSTR text, int count, int maxExtent, INT* fit, INT* dx, LPSIZE size);
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx);
BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count);
// TA_LEFT, TA_RIGHT, TA_CENTER with TA_TOP, TA_BOTTOM, TA_BASELINE and
// TA_UPDATECP, for ExtTextOutW and TextOutW.
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format);
int EnumFontsW(HDC dc, LPCWSTR faceName, FONTENUMPROCW proc, LPARAM lParam);
int EnumFontFamiliesW(HDC dc, LPCWSTR family, FONTENUMPROCW proc, LPARAM lParam);

inline HFONT CreateFontIndirect(const LOGFONTW* logFont) { return CreateFontIndirectW(logFont); }
inline BOOL GetTextMetrics(HDC dc, LPTEXTMETRICW metrics) { return GetTextMetricsW(dc, metrics); }
inline BOOL GetTextExtentPoint32(HDC dc, LPCWSTR text, int count, LPSIZE size) {
    return GetTextExtentPoint32W(dc, text, count, size);
}
inline BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx) {
    return ExtTextOutW(dc, x, y, options, rect, text, count, dx);
}
inline BOOL TextOut(HDC dc, int x, int y, LPCWSTR text, int count) { return TextOutW(dc, x, y, text, count); }
inline int DrawText(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format) {
    return DrawTextW(dc, text, count, rect, format);
}
inline int EnumFonts(HDC dc, LPCWSTR faceName, FONTENUMPROCW proc, LPARAM lParam) {
    return EnumFontsW(dc, faceName, proc, lParam);
}

namespace platform {

// The pixels of a bitmap as 0x00RRGGBB, top-down; empty for a bad handle.
Surface SnapshotBitmap(HBITMAP bitmap);

// The dots per inch that the device reports (LOGPIXELSX, LOGPIXELSY).
int DeviceDpi();

// How many GDI objects of the process are alive now (device contexts,
// bitmaps, brushes, pens, fonts, regions), stock objects left out: the
// figure that finds a leak when it grows over a long run.
int LiveGdiObjectCount();

}  // namespace platform
