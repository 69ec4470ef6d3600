// The dialog manager: dialogs made from templates in dialog units, run
// modally or modeless, and the calls that work their controls by id.
//
// A template's units come from its font (DS_SETFONT; else the dialog font,
// "Tahoma" 8): a horizontal unit is a quarter of the font's average
// character width, a vertical one an eighth of its height, so a dialog
// looks the same on every screen density. The dialog procedure returns
// nonzero for what it handled; results of notifications go through
// DWL_MSGRESULT.
#pragma once

#include "../base/types.h"
#include "../shell/message_box.h"  // IDOK, IDCANCEL ...

using DLGPROC = INT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

#define DS_ABSALIGN 0x01L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_SETFOREGROUND 0x200L
#define DS_CONTROL 0x400L
#define DS_CENTER 0x800L

#define IDC_STATIC (-1)

// The template header as the resource compiler writes it; items follow on
// 4-byte boundaries, each a DLGITEMTEMPLATE and its class, text and
// creation data.
#pragma pack(push, 2)
struct DLGTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;
    short x;
    short y;
    short cx;
    short cy;
};
struct DLGITEMTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    short x;
    short y;
    short cx;
    short cy;
    WORD id;
};
#pragma pack(pop)
using LPCDLGTEMPLATEW = const DLGTEMPLATE*;
using LPCDLGTEMPLATE = LPCDLGTEMPLATEW;

// Runs the dialog until EndDialog; the owner is disabled meanwhile. -1 for
// a template that cannot be read or a dialog that cannot be made.
INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner, DLGPROC proc,
                                LPARAM param);
INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner, DLGPROC proc,
                                LPARAM param);
HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
// A modal dialog's loop ends with result; a modeless one is hidden.
BOOL EndDialog(HWND dialog, INT_PTR result);
LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int capacity);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks last..first's one button id and unchecks the others.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
// The next (or previous) control of the group that control belongs to.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// Dialog units of the dialog's font to pixels.
BOOL MapDialogRect(HWND dialog, LPRECT rect);
// Units of the dialog font: average width in the low word, height in the high word.
LONG GetDialogBaseUnits();

inline INT_PTR DialogBoxIndirectParam(HINSTANCE i, LPCDLGTEMPLATEW t, HWND o, DLGPROC p, LPARAM l) {
    return DialogBoxIndirectParamW(i, t, o, p, l);
}
inline LRESULT SendDlgItemMessage(HWND d, int id, UINT m, WPARAM w, LPARAM l) {
    return SendDlgItemMessageW(d, id, m, w, l);
}
inline BOOL SetDlgItemText(HWND d, int id, LPCWSTR t) { return SetDlgItemTextW(d, id, t); }
inline UINT GetDlgItemText(HWND d, int id, LPWSTR t, int n) { return GetDlgItemTextW(d, id, t, n); }
