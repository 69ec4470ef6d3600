// Property sheets: pages made from dialog templates under a row of tabs,
// with a title line above and the sheet's OK in its caption, as the device's
// settings screens look.
//
// The sheet window has a title control (child 12328) and the tab control
// (child 12320). PSP_PREMATURE pages are created with the sheet, others
// when first shown. OK sends PSN_KILLACTIVE to the active page, then
// PSN_APPLY to every page that was created; a page may refuse either by
// setting DWL_MSGRESULT to TRUE (PSNRET_INVALID_NOCHANGEPAGE).
#pragma once

#include "../base/types.h"
#include "dialog.h"

#define PSP_DEFAULT 0x0000
#define PSP_DLGINDIRECT 0x0001
#define PSP_USETITLE 0x0008
#define PSP_USECALLBACK 0x0080
#define PSP_PREMATURE 0x0400

struct PROPSHEETPAGEW;
using LPFNPSPCALLBACKW = UINT (*)(HWND window, UINT message, PROPSHEETPAGEW* page);
struct PROPSHEETPAGEW {
    DWORD dwSize;
    DWORD dwFlags;
    HINSTANCE hInstance;
    union {
        LPCWSTR pszTemplate;
        LPCDLGTEMPLATE pResource;
    };
    HICON hIcon;
    LPCWSTR pszTitle;
    DLGPROC pfnDlgProc;
    LPARAM lParam;
    LPFNPSPCALLBACKW pfnCallback;
    UINT* pcRefParent;
};
using PROPSHEETPAGE = PROPSHEETPAGEW;
using LPPROPSHEETPAGEW = PROPSHEETPAGEW*;
using LPCPROPSHEETPAGEW = const PROPSHEETPAGEW*;

#define PSH_DEFAULT 0x0000
#define PSH_PROPTITLE 0x0001
#define PSH_USEHICON 0x0002
#define PSH_PROPSHEETPAGE 0x0008
#define PSH_WIZARD 0x0020
#define PSH_USEPSTARTPAGE 0x0040
#define PSH_NOAPPLYNOW 0x0080
#define PSH_USECALLBACK 0x0100
#define PSH_MODELESS 0x0400
#define PSH_MAXIMIZE 0x2000

using PFNPROPSHEETCALLBACK = int (*)(HWND sheet, UINT message, LPARAM lParam);
struct PROPSHEETHEADERW {
    DWORD dwSize;
    DWORD dwFlags;
    HWND hwndParent;
    HINSTANCE hInstance;
    HICON hIcon;
    LPCWSTR pszCaption;
    UINT nPages;
    union {
        UINT nStartPage;
        LPCWSTR pStartPage;
    };
    union {
        LPCPROPSHEETPAGEW ppsp;
        void* phpage;
    };
    PFNPROPSHEETCALLBACK pfnCallback;
};
using PROPSHEETHEADER = PROPSHEETHEADERW;
using LPCPROPSHEETHEADERW = const PROPSHEETHEADERW*;

// Callback codes of the sheet (PSH_USECALLBACK).
#define PSCB_INITIALIZED 1
#define PSCB_PRECREATE 2
#define PSCB_GETVERSION 3
#define PSCB_GETTITLE 4
#define PSCB_GETLINKTEXT 5

// Notifications to the pages, in WM_NOTIFY (a PSHNOTIFY).
#define PSN_FIRST (0u - 200u)
#define PSN_SETACTIVE (PSN_FIRST - 0)
#define PSN_KILLACTIVE (PSN_FIRST - 1)
#define PSN_APPLY (PSN_FIRST - 2)
#define PSN_RESET (PSN_FIRST - 3)
#define PSN_HELP (PSN_FIRST - 5)
#define PSN_WIZBACK (PSN_FIRST - 6)
#define PSN_WIZNEXT (PSN_FIRST - 7)
#define PSN_WIZFINISH (PSN_FIRST - 8)
#define PSN_QUERYCANCEL (PSN_FIRST - 9)
#define PSNRET_NOERROR 0
#define PSNRET_INVALID 1
#define PSNRET_INVALID_NOCHANGEPAGE 2
struct PSHNOTIFY {
    NMHDR hdr;
    LPARAM lParam;
};

// Messages to the sheet.
#define PSM_SETCURSEL (WM_USER + 101)
#define PSM_REMOVEPAGE (WM_USER + 102)
#define PSM_CHANGED (WM_USER + 104)
#define PSM_PRESSBUTTON (WM_USER + 113)
#define PSM_GETCURRENTPAGEHWND (WM_USER + 118)
#define PSM_GETTABCONTROL (WM_USER + 116)
#define PSBTN_BACK 0
#define PSBTN_NEXT 1
#define PSBTN_FINISH 2
#define PSBTN_OK 3
#define PSBTN_APPLYNOW 4
#define PSBTN_CANCEL 5

// Children of the sheet window.
#define IDC_PROPSHEET_TAB 12320
#define IDC_PROPSHEET_TITLE 12328

// 1 after OK with an applied page, 0 after cancel, -1 on failure.
INT_PTR PropertySheetW(LPCPROPSHEETHEADERW header);
inline INT_PTR PropertySheet(LPCPROPSHEETHEADERW header) { return PropertySheetW(header); }
