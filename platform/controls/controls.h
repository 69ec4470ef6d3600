// The controls of dialogs: buttons, statics, edit, list and combo boxes,
// trackbars and tab controls, with their styles, messages and
// notifications. Every control tells its parent what happened through
// WM_COMMAND (notification code in the high word of wParam, the control in
// lParam) or, for the common controls, WM_NOTIFY with an NMHDR.
#pragma once

#include "../base/types.h"

// ---- class names ---------------------------------------------------------------
#define WC_BUTTON u"button"
#define WC_STATIC u"static"
#define WC_EDIT u"edit"
#define WC_LISTBOX u"listbox"
#define WC_COMBOBOX u"combobox"
#define TRACKBAR_CLASS u"msctls_trackbar32"
#define WC_TABCONTROL u"SysTabControl32"
#define WC_DIALOG u"Dialog"

// InitCommonControlsEx does not look at these bits: it registers the same classes whichever are
// set.
#define ICC_LISTVIEW_CLASSES 0x00000001u
#define ICC_TAB_CLASSES 0x00000008u
#define ICC_BAR_CLASSES 0x00000004u
struct INITCOMMONCONTROLSEX {
    // Must be set before the call; a value below the structure's size makes InitCommonControlsEx
    // return FALSE.
    DWORD dwSize;
    DWORD dwICC;
};
using LPINITCOMMONCONTROLSEX = INITCOMMONCONTROLSEX*;
// Registers the control classes (they are there from the start; programs
// call these as they would on the device).
void InitCommonControls();
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);

// ---- notifications through WM_NOTIFY ---------------------------------------------
struct NMHDR {
    HWND hwndFrom;
    // NotifyParent sends the same id as the wParam of WM_NOTIFY.
    UINT_PTR idFrom;
    UINT code;
};
using LPNMHDR = NMHDR*;
// Unsigned, so the codes below wrap round to the top of the range: NM_CLICK is 0xFFFFFFFE. Compare
// them with the UINT code of NMHDR, not with a wider signed value.
#define NM_FIRST 0u
#define NM_CLICK (NM_FIRST - 2)
#define NM_SETFOCUS (NM_FIRST - 7)
#define NM_KILLFOCUS (NM_FIRST - 8)

// ---- buttons ------------------------------------------------------------------------
#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
#define BS_CHECKBOX 0x00000002L
#define BS_AUTOCHECKBOX 0x00000003L
#define BS_RADIOBUTTON 0x00000004L
#define BS_3STATE 0x00000005L
#define BS_AUTO3STATE 0x00000006L
#define BS_GROUPBOX 0x00000007L
#define BS_AUTORADIOBUTTON 0x00000009L
#define BS_OWNERDRAW 0x0000000BL
// The types above are numbers, not flags: BS_AUTOCHECKBOX (3) shares bits with BS_DEFPUSHBUTTON
// (1) and BS_CHECKBOX (2). Mask the style with this first, then compare for equality.
#define BS_TYPEMASK 0x0000000FL
#define BS_LEFTTEXT 0x00000020L
#define BS_LEFT 0x00000100L
#define BS_RIGHT 0x00000200L
// Both alignment bits together, 0x100 and 0x200, so a test for BS_LEFT alone is also true of a
// centred button.
#define BS_CENTER 0x00000300L
#define BS_MULTILINE 0x00002000L
#define BS_NOTIFY 0x00004000L

#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5

#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
// This and BST_FOCUS are flags that combine with one of the three check values: a checked button
// with the focus is 0x0009.
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008

// Zero, so the wParam of a click is just the control's id when that fits in 16 bits.
#define BN_CLICKED 0
#define BN_SETFOCUS 6
#define BN_KILLFOCUS 7

// ---- statics ------------------------------------------------------------------------
#define SS_LEFT 0x00000000L
#define SS_CENTER 0x00000001L
#define SS_RIGHT 0x00000002L
#define SS_ICON 0x00000003L
#define SS_LEFTNOWORDWRAP 0x0000000CL
#define SS_BITMAP 0x0000000EL
// Static types are numbers too: SS_ICON (3) has the bits of SS_CENTER and SS_RIGHT. Compare only
// after masking; SS_NOPREFIX and the styles after it lie outside the mask.
#define SS_TYPEMASK 0x0000001FL
#define SS_NOPREFIX 0x00000080L
#define SS_NOTIFY 0x00000100L
#define SS_CENTERIMAGE 0x00000200L
// A single line of text too wide for the control ends in "...".
#define SS_ENDELLIPSIS 0x00004000L

#define STM_SETIMAGE 0x0172
#define STM_GETIMAGE 0x0173
#define IMAGE_BITMAP 0
#define STN_CLICKED 0

// ---- edit boxes -----------------------------------------------------------------------
#define ES_LEFT 0x0000L
#define ES_CENTER 0x0001L
#define ES_RIGHT 0x0002L
#define ES_MULTILINE 0x0004L
#define ES_UPPERCASE 0x0008L
#define ES_LOWERCASE 0x0010L
#define ES_PASSWORD 0x0020L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_NOHIDESEL 0x0100L
#define ES_READONLY 0x0800L
#define ES_WANTRETURN 0x1000L
#define ES_NUMBER 0x2000L

#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_GETLINECOUNT 0x00BA
#define EM_REPLACESEL 0x00C2
#define EM_LIMITTEXT 0x00C5
// The same number under a second name, so one switch cannot have a case for each.
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_SETREADONLY 0x00CF
#define EM_GETLIMITTEXT 0x00D5

#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
// Edit codes go in the high word of wParam, so they have to fit in 16 bits.
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_MAXTEXT 0x0501

// ---- list boxes -------------------------------------------------------------------------
#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_HASSTRINGS 0x0040L
#define LBS_NOINTEGRALHEIGHT 0x0100L

#define LB_ADDSTRING 0x0180
#define LB_INSERTSTRING 0x0181
#define LB_DELETESTRING 0x0182
#define LB_RESETCONTENT 0x0184
#define LB_SETSEL 0x0185
#define LB_SETCURSEL 0x0186
#define LB_GETSEL 0x0187
#define LB_GETCURSEL 0x0188
#define LB_GETTEXT 0x0189
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_GETTOPINDEX 0x018E
#define LB_FINDSTRING 0x018F
#define LB_SETTOPINDEX 0x0197
#define LB_GETITEMDATA 0x0199
#define LB_SETITEMDATA 0x019A
#define LB_GETITEMHEIGHT 0x01A1
#define LB_FINDSTRINGEXACT 0x01A2

#define LB_OKAY 0
// Item indexes start at 0, which equals LB_OKAY, so a search or selection result has to be tested
// against LB_ERR; testing for zero would mistake the first item for a failure.
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)
// These small codes are reused by other controls: 4 is LBN_SETFOCUS here but CBN_KILLFOCUS from a
// combo box. A parent must know which control sent WM_COMMAND before it reads the code.
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

// ---- combo boxes --------------------------------------------------------------------------
#define CBS_SIMPLE 0x0001L
#define CBS_DROPDOWN 0x0002L
// Equals CBS_SIMPLE and CBS_DROPDOWN together, so testing for either bit alone also matches a
// drop-down list. Compare both bits at once.
#define CBS_DROPDOWNLIST 0x0003L
#define CBS_AUTOHSCROLL 0x0040L
#define CBS_SORT 0x0100L
#define CBS_HASSTRINGS 0x0200L

#define CB_GETEDITSEL 0x0140
#define CB_LIMITTEXT 0x0141
#define CB_SETEDITSEL 0x0142
#define CB_ADDSTRING 0x0143
#define CB_DELETESTRING 0x0144
#define CB_GETCOUNT 0x0146
#define CB_GETCURSEL 0x0147
#define CB_GETLBTEXT 0x0148
#define CB_GETLBTEXTLEN 0x0149
#define CB_INSERTSTRING 0x014A
#define CB_RESETCONTENT 0x014B
#define CB_FINDSTRING 0x014C
#define CB_SELECTSTRING 0x014D
#define CB_SETCURSEL 0x014E
#define CB_SHOWDROPDOWN 0x014F
#define CB_GETITEMDATA 0x0150
#define CB_SETITEMDATA 0x0151
#define CB_GETDROPPEDCONTROLRECT 0x0152
#define CB_SETITEMHEIGHT 0x0153
#define CB_GETITEMHEIGHT 0x0154
#define CB_GETDROPPEDSTATE 0x0157
#define CB_FINDSTRINGEXACT 0x0158

#define CB_OKAY 0
// As with list boxes, 0 is a valid index and only a negative answer means failure.
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_EDITUPDATE 6
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define CBN_SELENDOK 9
#define CBN_SELENDCANCEL 10

// ---- trackbars --------------------------------------------------------------------------
#define TBS_AUTOTICKS 0x0001
#define TBS_VERT 0x0002
#define TBS_HORZ 0x0000
#define TBS_TOP 0x0004
#define TBS_BOTTOM 0x0000
// Same bit as TBS_TOP; which of the two it means depends on TBS_VERT. The styles defined as 0
// cannot be tested for, only inferred from the missing bit.
#define TBS_LEFT 0x0004
#define TBS_RIGHT 0x0000
#define TBS_BOTH 0x0008
#define TBS_NOTICKS 0x0010

// Numbers from WM_USER up belong to each window class, so these mean a trackbar request only when
// sent to a trackbar.
#define TBM_GETPOS (WM_USER)
#define TBM_GETRANGEMIN (WM_USER + 1)
#define TBM_GETRANGEMAX (WM_USER + 2)
#define TBM_SETPOS (WM_USER + 5)
// By Win32 convention lParam packs the minimum in the low word and the maximum in the high word,
// which limits both to 16 bits; the two messages below take one full value each.
#define TBM_SETRANGE (WM_USER + 6)
#define TBM_SETRANGEMIN (WM_USER + 7)
#define TBM_SETRANGEMAX (WM_USER + 8)
#define TBM_SETPAGESIZE (WM_USER + 21)
#define TBM_GETPAGESIZE (WM_USER + 22)
#define TBM_SETLINESIZE (WM_USER + 23)
#define TBM_GETLINESIZE (WM_USER + 24)

// What a trackbar sends its parent (WM_HSCROLL or WM_VSCROLL) as it moves.
#define TB_LINEUP 0
#define TB_LINEDOWN 1
#define TB_PAGEUP 2
#define TB_PAGEDOWN 3
// In Win32 only this code and TB_THUMBTRACK carry the position in the high word of wParam; for the
// others the parent asks with TBM_GETPOS.
#define TB_THUMBPOSITION 4
#define TB_THUMBTRACK 5
#define TB_TOP 6
#define TB_BOTTOM 7
#define TB_ENDTRACK 8

// ---- tab controls -------------------------------------------------------------------------
#define TCS_BOTTOM 0x0002

#define TCIF_TEXT 0x0001
#define TCIF_IMAGE 0x0002
#define TCIF_PARAM 0x0008
struct TCITEMW {
    // TCIF_ bits naming the fields that count; the caller need not fill in the others.
    UINT mask;
    DWORD dwState;
    DWORD dwStateMask;
    LPWSTR pszText;
    // Matters when text is read: the caller then supplies the buffer in pszText and gives its size
    // here in characters.
    int cchTextMax;
    int iImage;
    LPARAM lParam;
};
using TCITEM = TCITEMW;
using LPTCITEMW = TCITEMW*;

#define TCM_FIRST 0x1300
#define TCM_GETITEMCOUNT (TCM_FIRST + 4)
#define TCM_GETITEMW (TCM_FIRST + 60)
#define TCM_SETITEMW (TCM_FIRST + 61)
#define TCM_INSERTITEMW (TCM_FIRST + 62)
#define TCM_DELETEITEM (TCM_FIRST + 8)
#define TCM_DELETEALLITEMS (TCM_FIRST + 9)
#define TCM_GETITEMRECT (TCM_FIRST + 10)
#define TCM_GETCURSEL (TCM_FIRST + 11)
#define TCM_SETCURSEL (TCM_FIRST + 12)
// In Win32 a TRUE wParam turns a display area into the window rectangle it needs, and FALSE goes
// the other way, from window to display area.
#define TCM_ADJUSTRECT (TCM_FIRST + 40)

// Wraps round like NM_FIRST, to 0xFFFFFDDA, which makes TCN_SELCHANGE 0xFFFFFDD9, well apart from
// the NM_ codes.
#define TCN_FIRST (0u - 550u)
#define TCN_SELCHANGE (TCN_FIRST - 1)
// Asked before the tab changes; by Win32 convention a nonzero answer refuses. NotifyParent returns
// 0 when there is no parent, which counts as consent.
#define TCN_SELCHANGING (TCN_FIRST - 2)
