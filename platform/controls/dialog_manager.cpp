// Dialogs from templates. The dialog window's own procedure asks the
// program's dialog procedure first and does the rest itself: the white
// background, the font, closing with IDCANCEL, keeping the focus on the
// control the pen last chose.
#include "platform/controls/dialog_manager.h"

#include <algorithm>
#include <string>

#include "platform/controls/control_look.h"
#include "platform/base/lasterror.h"
#include "platform/controls/control_state.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog_template.h"
#include "platform/gdi/resource_bitmaps.h"
#include "platform/kernel/resource.h"
#include "platform/window/modal.h"

namespace platform::controls {

namespace {

// Turns a dialog template into a window with controls and keeps a DialogRecord for as long as that
// window lives. CreateDialogFromTemplate reads the template, measures its font, makes the hidden
// window and its items, and sends WM_INITDIALOG; modal and modeless calls both go through it. The
// record is made at WM_NCCREATE in DialogProc and freed at WM_NCDESTROY in DefDlgProcW, so code
// that has run a handler must check the window or fetch the record again. EndDialog just marks the
// record, and RunModal watches that mark, then destroys the window and wakes the owner.
constexpr int kRecordSlot = DLGWINDOWEXTRA;

// What the dialog procedure returns itself, not through DWL_MSGRESULT.
bool ReturnsDirectly(UINT message) {
    // For these messages the nonzero answer is itself the result, such as a brush for
    // WM_CTLCOLORSTATIC. Reading DWL_MSGRESULT instead would give whatever an earlier message left
    // there.
    switch (message) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_INITDIALOG:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: return true;
    default: return false;
    }
}

HFONT MakeTemplateFont(const DialogTemplate& t) {
    LOGFONTW lf{};
    const int dpi = GetDeviceCaps(nullptr, LOGPIXELSY);
    // Points to pixels, rounded to nearest by the added 36: 8 points at 96 DPI give 804 / 72 = 11,
    // at 192 DPI 1572 / 72 = 21. The minus sign asks for character height, not cell height.
    lf.lfHeight = -((t.pointSize * dpi + 36) / 72);
    lf.lfWeight = FW_NORMAL;
    const std::u16string face = look::DialogFace(t.face);
    // A longer face name is cut to leave room for the final null, which the zeroed LOGFONTW
    // already holds.
    const std::size_t n = std::min<std::size_t>(face.size(), LF_FACESIZE - 1);
    std::copy_n(face.data(), n, lf.lfFaceName);
    return CreateFontIndirectW(&lf);
}

HWND FirstTabStop(HWND dialog) { return GetNextDlgTabItem(dialog, nullptr, FALSE); }

void FocusFirst(HWND dialog, DialogRecord& record) {
    // The remembered control may have been destroyed or moved elsewhere since, so it counts only
    // while it is still a child of the dialog.
    HWND target = record.lastFocus && IsChild(dialog, record.lastFocus) ? record.lastFocus : FirstTabStop(dialog);
    if (target) SetFocus(target);
}

// Makes one control and gives it the dialog's font. A null result covers an unknown class as well
// as a failed window; the caller goes on to the next item as long as the dialog itself still
// exists.
HWND MakeItem(HWND dialog, HINSTANCE instance, const TemplateItem& item, DialogRecord& record) {
    std::u16string className = item.windowClass.number >= 0 ? ClassOfAtom(item.windowClass.number) : item.windowClass.name;
    if (className.empty()) return nullptr;
    const RECT r = UnitsToPixels(item.units, record.baseUnits);
    // A negative number means the text is a real string. Otherwise it is a resource number, and
    // the control starts with empty text.
    const bool named = item.text.number < 0;
    HWND control = CreateWindowExW(item.exStyle, className.c_str(), named ? item.text.name.c_str() : u"",
                                   item.style | WS_CHILD, r.left, r.top, r.right - r.left, r.bottom - r.top, dialog,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.id)), instance, nullptr);
    if (!control) return nullptr;
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(record.font), FALSE);
    // A number as text names the picture of an SS_BITMAP static.
    if (!named && (item.style & SS_TYPEMASK) == SS_BITMAP) {
        if (HBITMAP bitmap = LoadBitmapW(instance, MAKEINTRESOURCEW(item.text.number))) {
            // The record takes the bitmap so that it is deleted with the dialog.
            record.bitmaps.push_back(bitmap);
            SendMessageW(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
        }
    }
    return control;
}

// Window rectangle for the template, whose size describes the client area: the frame is added
// around it. With base units 6 x 13, units (10,10)-(110,90) become pixels (15,16)-(165,146), a
// client area of 150 x 130 before the frame.
RECT PlaceDialog(const DialogTemplate& t, HWND owner, SIZE base) {
    RECT r = UnitsToPixels(t.units, base);
    RECT frame{0, 0, r.right - r.left, r.bottom - r.top};
    AdjustWindowRectEx(&frame, t.style, FALSE, t.exStyle);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    int x = r.left, y = r.top;
    // A child's position is already relative to its parent, so neither centring nor the owner's
    // origin applies.
    if (t.style & WS_CHILD) return {x, y, x + width, y + height};
    if (t.style & DS_CENTER) {
        x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
        y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    } else if (owner && !(t.style & DS_ABSALIGN)) {
        POINT origin{0, 0};
        ClientToScreen(owner, &origin);
        x += origin.x;
        y += origin.y;
    }
    return {x, y, x + width, y + height};
}

}  // namespace

// The class procedure is checked first because the record slot means something only in windows
// whose class runs DialogProc. Null also before WM_NCCREATE and once WM_NCDESTROY has cleared the
// slot, so callers must test the result.
DialogRecord* RecordOf(HWND dialog) {
    if (!dialog || GetClassLongW(dialog, GCL_WNDPROC) != reinterpret_cast<LONG_PTR>(&DialogProc)) return nullptr;
    return reinterpret_cast<DialogRecord*>(GetWindowLongW(dialog, kRecordSlot));
}

// Measures with the screen's dc; a null font stands for the shared dialog font. The old font is
// selected back before the dc is released.
SIZE BaseUnitsOf(HFONT font) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font ? font : look::DialogFont());
    static const std::u16string letters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE size{};
    GetTextExtentPoint32W(dc, letters.c_str(), static_cast<int>(letters.size()), &size);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // The average of 52 letters, rounded to nearest by halving last: an extent of 300 gives 300 /
    // 26 = 11, then 12 / 2 = 6; 285 gives 10, then 11 / 2 = 5.
    return {(size.cx / 26 + 1) / 2, tm.tmHeight};
}

// Converts edges, not widths, so controls that touch in units also touch in pixels. With a base
// width of 7, units 5 to 10 become 8 to 17, and a neighbour starting at 10 starts at 17 too. The
// product is taken in 64 bits so that it cannot overflow.
RECT UnitsToPixels(const RECT& units, SIZE base) {
    auto x = [&](LONG v) { return static_cast<LONG>((static_cast<long long>(v) * base.cx) / 4); };
    auto y = [&](LONG v) { return static_cast<LONG>((static_cast<long long>(v) * base.cy) / 8); };
    return {x(units.left), y(units.top), x(units.right), y(units.bottom)};
}

// The bytes belong to the module's resources and are not freed by the caller. When the resource is
// missing, size is left untouched.
const void* FindDialogResource(HINSTANCE instance, LPCWSTR name, std::size_t* size) {
    HRSRC found = FindResourceW(instance, name, RT_DIALOG);
    if (!found) return nullptr;
    HGLOBAL loaded = LoadResource(instance, found);
    if (size) *size = SizeofResource(instance, found);
    return loaded ? LockResource(loaded) : nullptr;
}

HWND CreateDialogFromTemplate(HINSTANCE instance, const void* data, std::size_t size, HWND owner, DLGPROC proc,
                              LPARAM param, bool modal, bool asPage) {
    EnsureClasses();
    auto t = ReadDialogTemplate(data, size);
    if (!t) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!(t->style & WS_CHILD)) owner = platform::LocalOwner(owner);
    // Done before measuring and placing, so that the page gets no room for a frame. The size is
    // worked out before the origin is set to zero, since it depends on the old corner.
    if (asPage) {
        t->style = (t->style & ~static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_BORDER | WS_DLGFRAME | WS_VISIBLE | DS_MODALFRAME)) | WS_CHILD;
        t->units.right -= t->units.left;
        t->units.bottom -= t->units.top;
        t->units.left = t->units.top = 0;
    }
    HFONT font = (t->style & DS_SETFONT) ? MakeTemplateFont(*t) : look::DialogFont();
    const SIZE base = BaseUnitsOf(font);
    const RECT r = PlaceDialog(*t, owner, base);
    // A class given by number, or none at all, means the standard dialog class.
    const std::u16string className =
        t->windowClass.number >= 0 || t->windowClass.name.empty() ? std::u16string(WC_DIALOG) : t->windowClass.name;
    // WS_VISIBLE is held back so the window does not appear before its controls exist; t->style
    // keeps the bit for the test further down.
    HWND dialog = CreateWindowExW(t->exStyle, className.c_str(), t->caption.c_str(), t->style & ~WS_VISIBLE, r.left,
                                  r.top, r.right - r.left, r.bottom - r.top, owner, nullptr, instance, nullptr);
    DialogRecord* record = dialog ? RecordOf(dialog) : nullptr;
    // No record also when the template names a class whose procedure is not DialogProc. The font
    // is deleted here because no record owns it yet.
    if (!record) {
        if (dialog) DestroyWindow(dialog);
        if (t->style & DS_SETFONT) DeleteObject(font);
        return nullptr;
    }
    record->font = font;
    record->ownsFont = (t->style & DS_SETFONT) != 0;
    record->baseUnits = base;
    record->modal = modal;
    // Set after the window is made, so the program's procedure misses WM_NCCREATE and WM_CREATE;
    // WM_SETFONT below is the first message sent to it from here.
    SetWindowLongW(dialog, DWL_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    for (const TemplateItem& item : t->items) {
        // A control that cannot be made is left out. Creation stops just when a handler has
        // destroyed the dialog, as the record is then gone.
        if (!MakeItem(dialog, instance, item, *record) && !IsWindow(dialog)) return nullptr;
    }
    HWND first = FirstTabStop(dialog);
    // Nonzero accepts the first tab stop as the focus, unless the handler's actions already led to
    // another being remembered. The handler may destroy the dialog, hence the window test and the
    // fresh record.
    if (SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && IsWindow(dialog)) {
        if (DialogRecord* again = RecordOf(dialog); again && !again->lastFocus) again->lastFocus = first;
    }
    // The window test must come first: record is valid only while the window exists. A dialog
    // ended during WM_INITDIALOG is not shown.
    if (IsWindow(dialog) && (t->style & WS_VISIBLE) && !record->ended) {
        ShowWindow(dialog, SW_SHOW);
        FocusFirst(dialog, *record);
        UpdateWindow(dialog);
    }
    // Showing and painting run handlers too, so the window is tested once more.
    return IsWindow(dialog) ? dialog : nullptr;
}

namespace {

// Moves every control so that the content's row `top` is at the window's top.
void ScrollDialogTo(HWND dialog, DialogRecord& record, int top) {
    RECT client;
    GetClientRect(dialog, &client);
    // The last allowed row puts the content's end at the window's bottom: content 500 high in a
    // client area of 320 allows 0 to 180. Content that fits allows just 0.
    top = std::clamp(top, 0, std::max(0, record.contentHeight - static_cast<int>(client.bottom)));
    // Old minus new, so scrolling from 0 to 40 gives -40 and the controls move up.
    const int delta = record.scrollTop - top;
    record.scrollTop = top;
    // Set even when nothing moves, so that a thumb dragged past the limit goes back to the clamped
    // position.
    if (StyleOf(dialog) & WS_VSCROLL) SetScrollPos(dialog, SB_VERT, top, TRUE);
    if (delta == 0) return;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(child, &r);
        POINT at{r.left, r.top};
        ScreenToClient(dialog, &at);
        SetWindowPos(child, nullptr, at.x, at.y + delta, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    InvalidateRect(dialog, nullptr, TRUE);
}

void ScrollDialog(HWND dialog, DialogRecord& record, int code, int position) {
    RECT client;
    GetClientRect(dialog, &client);
    const int line = std::max<int>(1, record.baseUnits.cy);
    // A page keeps one line of the old view in sight: 320 high with a line of 13 moves 307.
    const int page = std::max<int>(line, client.bottom - line);
    int top = record.scrollTop;
    switch (code) {
    case SB_LINEUP: top -= line; break;
    case SB_LINEDOWN: top += line; break;
    case SB_PAGEUP: top -= page; break;
    case SB_PAGEDOWN: top += page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: top = position; break;
    case SB_TOP: top = 0; break;
    // Past the end on purpose; ScrollDialogTo clamps it to the last allowed row.
    case SB_BOTTOM: top = record.contentHeight; break;
    default: return;
    }
    ScrollDialogTo(dialog, record, top);
}

}  // namespace

// Safe to repeat, as the content height is measured afresh from where the controls now stand and
// the bar follows from it. A dialog without controls has height 0 and gets no bar.
void FitDialogScroll(HWND dialog) {
    DialogRecord* record = RecordOf(dialog);
    if (!record) return;
    int bottom = 0;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(child, &r);
        POINT end{r.right, r.bottom};
        ScreenToClient(dialog, &end);
        // Adding scrollTop undoes the present scrolling; otherwise a scrolled dialog would seem
        // shorter on each call.
        bottom = std::max<int>(bottom, end.y + record->scrollTop);
    }
    // A little room under the lowest control, as above the first.
    record->contentHeight = bottom > 0 ? bottom + std::max<int>(2, record->baseUnits.cy / 4) : 0;
    RECT client;
    GetClientRect(dialog, &client);
    const DWORD style = StyleOf(dialog);
    if (record->contentHeight > client.bottom) {
        if (!(style & WS_VSCROLL)) SetWindowLongW(dialog, GWL_STYLE, static_cast<LONG>(style | WS_VSCROLL));
        // With the range ending at height - 1 and a page of the client height, the bar's last
        // position matches the clamp in ScrollDialogTo: 499 - 320 + 1 = 180.
        SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, record->contentHeight - 1,
                        static_cast<UINT>(client.bottom), record->scrollTop, 0};
        SetScrollInfo(dialog, SB_VERT, &info, TRUE);
        // A window that has grown may allow less scrolling than before, so the old position is
        // clamped again and the controls follow.
        ScrollDialogTo(dialog, *record, record->scrollTop);
    } else if (style & WS_VSCROLL) {
        // The controls return to their places while the style still has the bar, since
        // ScrollDialogTo resets its position only then.
        ScrollDialogTo(dialog, *record, 0);
        SetWindowLongW(dialog, GWL_STYLE, static_cast<LONG>(style & ~WS_VSCROLL));
        InvalidateRect(dialog, nullptr, TRUE);
    }
}

LRESULT DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) SetWindowLongW(dialog, kRecordSlot, reinterpret_cast<LONG_PTR>(new DialogRecord));
    if (auto proc = reinterpret_cast<DLGPROC>(GetWindowLongW(dialog, DWL_DLGPROC))) {
        const INT_PTR handled = proc(dialog, message, wParam, lParam);
        // WM_NCDESTROY goes on to DefDlgProcW whatever the program answers, because the record,
        // its font and its bitmaps are freed there.
        if (handled && message != WM_NCDESTROY) {
            return ReturnsDirectly(message) ? handled : GetWindowLongW(dialog, DWL_MSGRESULT);
        }
        if (message == WM_INITDIALOG) return handled;
    }
    return DefDlgProcW(dialog, message, wParam, lParam);
}

}  // namespace platform::controls

using platform::controls::DialogRecord;
using platform::controls::RecordOf;

LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogRecord* record = RecordOf(dialog);
    switch (message) {
    case WM_NCDESTROY:
        if (record) {
            // Cleared before the delete, so that RecordOf gives null from here on instead of a
            // freed record.
            SetWindowLongW(dialog, DLGWINDOWEXTRA, 0);
            for (HBITMAP b : record->bitmaps) DeleteObject(b);
            if (record->ownsFont) DeleteObject(record->font);
            delete record;
        }
        return DefWindowProcW(dialog, message, wParam, lParam);
    case WM_ERASEBKGND: {
        RECT r;
        GetClientRect(dialog, &r);
        HDC dc = reinterpret_cast<HDC>(wParam);
        auto proc = reinterpret_cast<DLGPROC>(GetWindowLongW(dialog, DWL_DLGPROC));
        // The procedure is called directly and its return value is the brush. Zero, or no
        // procedure, falls back to the window colour.
        HBRUSH brush = proc ? reinterpret_cast<HBRUSH>(proc(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)))
                            : nullptr;
        FillRect(dc, &r, brush ? brush : GetSysColorBrush(COLOR_WINDOW));
        return 1;
    }
    case WM_SETFONT:
        if (record) record->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT: return record ? reinterpret_cast<LRESULT>(record->font) : 0;
    case WM_CLOSE:
        // Closing is only a request: the dialog stays until the program answers IDCANCEL, usually
        // with EndDialog. The handle is null when the dialog has no such button.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        return 0;
    case WM_ACTIVATE:
        if (!record) break;
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(dialog, focus)) record->lastFocus = focus;
        } else {
            HWND focus = GetFocus();
            // Focus already inside the dialog is left alone, so a control chosen by a handler is
            // not overridden.
            if (!focus || !IsChild(dialog, focus)) {
                HWND target = record->lastFocus && IsChild(dialog, record->lastFocus) ? record->lastFocus
                                                                                       : GetNextDlgTabItem(dialog, nullptr, FALSE);
                if (target) SetFocus(target);
            }
        }
        return 0;
    case WM_SETFOCUS:
        if (record && record->lastFocus && IsChild(dialog, record->lastFocus)) SetFocus(record->lastFocus);
        return 0;
    case WM_COMMAND:
        // The pen's choice of control is remembered for when the dialog comes back.
        if (record && lParam) {
            HWND focus = GetFocus();
            if (focus && IsChild(dialog, focus)) record->lastFocus = focus;
        }
        return 0;
    case WM_VSCROLL:
        // Its own scroll bar (a trackbar's sends its handle).
        if (record && !lParam && (platform::controls::StyleOf(dialog) & WS_VSCROLL)) {
            platform::controls::ScrollDialog(dialog, *record, LOWORD(wParam), HIWORD(wParam));
            return 0;
        }
        break;
    case WM_NOTIFY:
    case WM_INITDIALOG: return 0;
    default: break;
    }
    return DefWindowProcW(dialog, message, wParam, lParam);
}

namespace {

bool Ended(void* context) {
    HWND dialog = static_cast<HWND>(context);
    DialogRecord* record = RecordOf(dialog);
    // A missing record counts as ended, so destroying the dialog without EndDialog also stops the
    // loop.
    return !record || record->ended;
}

// Runs a dialog from creation to result. The owner is disabled after WM_INITDIALOG has run, and a
// dialog ended in that handler skips the loop and gives its result at once.
INT_PTR RunModal(HINSTANCE instance, const void* data, std::size_t size, HWND owner, DLGPROC proc, LPARAM param) {
    owner = platform::LocalOwner(owner);
    HWND dialog = platform::controls::CreateDialogFromTemplate(instance, data, size, owner, proc, param, true);
    if (!dialog) return -1;
    DialogRecord* record = RecordOf(dialog);
    // An owner that was already disabled, say by another modal dialog, must not be enabled when
    // this one closes.
    const bool disableOwner = owner && IsWindowEnabled(owner);
    if (disableOwner) EnableWindow(owner, FALSE);
    if (!record->ended) {
        // A modal dialog is shown even if its template lacks WS_VISIBLE, since the owner is
        // disabled and the user could reach neither.
        if (!IsWindowVisible(dialog)) {
            ShowWindow(dialog, SW_SHOW);
            HWND first = record->lastFocus ? record->lastFocus : GetNextDlgTabItem(dialog, nullptr, FALSE);
            if (first) SetFocus(first);
        }
        // The loop stopped without EndDialog while the dialog still stands, which counts as
        // cancelling.
        if (!platform::RunModalLoop(dialog, Ended, dialog) && IsWindow(dialog) && !RecordOf(dialog)->ended) {
            RecordOf(dialog)->result = IDCANCEL;
        }
    }
    // Fetched again because the loop may have seen the dialog destroyed; the result is then -1.
    record = RecordOf(dialog);
    const INT_PTR result = record ? record->result : -1;
    // Enabled before the dialog goes, so that activation can return to the owner; a disabled one
    // would be passed over for another window.
    if (disableOwner) EnableWindow(owner, TRUE);
    if (IsWindow(dialog)) DestroyWindow(dialog);
    if (owner && IsWindow(owner)) SetActiveWindow(owner);
    return result;
}

}  // namespace

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner, DLGPROC proc,
                                LPARAM param) {
    // A template in memory comes without a length, so SIZE_MAX sets no limit and the template must
    // be complete.
    return RunModal(instance, dialogTemplate, SIZE_MAX, owner, proc, param);
}

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
    std::size_t size = 0;
    const void* data = platform::controls::FindDialogResource(instance, templateName, &size);
    if (!data) return -1;
    return RunModal(instance, data, size, owner, proc, param);
}

HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner, DLGPROC proc,
                                LPARAM param) {
    return platform::controls::CreateDialogFromTemplate(instance, dialogTemplate, SIZE_MAX, owner, proc, param, false);
}

HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
    std::size_t size = 0;
    const void* data = platform::controls::FindDialogResource(instance, templateName, &size);
    return data ? platform::controls::CreateDialogFromTemplate(instance, data, size, owner, proc, param, false) : nullptr;
}

// Marks the dialog and returns; the window lives on until RunModal destroys it, so a handler may
// still use its controls afterwards. A modeless dialog is hidden, and its maker has to destroy it.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    DialogRecord* record = RecordOf(dialog);
    if (!record) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    record->ended = true;
    record->result = result;
    if (!record->modal) ShowWindow(dialog, SW_HIDE);
    // An empty message wakes a loop that is waiting for input, so that it sees the mark.
    PostMessageW(dialog, WM_NULL, 0, 0);
    return TRUE;
}

LONG GetDialogBaseUnits() {
    const SIZE base = platform::controls::BaseUnitsOf(nullptr);
    return MAKELONG(base.cx, base.cy);
}

// Converts in place with the units measured at creation. A rectangle of (0,0,4,8) gives back the
// base units themselves, such as (0,0,6,13).
BOOL MapDialogRect(HWND dialog, LPRECT rect) {
    DialogRecord* record = RecordOf(dialog);
    if (!record || !rect) return FALSE;
    *rect = platform::controls::UnitsToPixels(*rect, record->baseUnits);
    return TRUE;
}
