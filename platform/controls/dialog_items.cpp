// Working a dialog's controls by id, and the order of its controls: groups
// of radio buttons and the tab order follow the template.
#include <algorithm>
#include <string>

#include "platform/controls/control_state.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"

namespace platform::controls {

// The siblings are walked backwards from GW_HWNDLAST, so the list starts at the bottom of the Z
// order and ends at the parent's first child. GroupOf and Step take this as the forward direction.
std::vector<HWND> ControlsOf(HWND parent) {
    std::vector<HWND> out;
    for (HWND w = GetWindow(GetWindow(parent, GW_CHILD), GW_HWNDLAST); w; w = GetWindow(w, GW_HWNDPREV)) out.push_back(w);
    return out;
}

// Goes back to the nearest WS_GROUP at or before the control, then forward up to, but not
// including, the next one. With A (WS_GROUP), B, C, D (WS_GROUP), asking for C gives A, B, C.
// Where no WS_GROUP is met, the group reaches to the end of the list on that side.
std::vector<HWND> GroupOf(HWND control) {
    const std::vector<HWND> all = ControlsOf(GetParent(control));
    auto at = std::find(all.begin(), all.end(), control);
    if (at == all.end()) return {control};
    auto first = at;
    while (first != all.begin() && !(StyleOf(*first) & WS_GROUP)) --first;
    auto last = at + 1;
    while (last != all.end() && !(StyleOf(*last) & WS_GROUP)) ++last;
    return {first, last};
}

}  // namespace platform::controls

using platform::controls::StyleOf;

namespace {

bool Usable(HWND w) { return IsWindowVisible(w) && IsWindowEnabled(w); }

HWND Step(const std::vector<HWND>& list, HWND from, bool previous, bool (*wanted)(HWND)) {
    if (list.empty()) return nullptr;
    const int n = static_cast<int>(list.size());
    auto at = std::find(list.begin(), list.end(), from);
    // A start that is not in the list is placed so that the first move lands on an end: forwards n
    // - 1 wraps to 0, backwards 0 wraps to n - 1.
    int i = at == list.end() ? (previous ? 0 : n - 1) : static_cast<int>(at - list.begin());
    for (int k = 0; k < n; ++k) {
        // Adding n - 1 goes back one place without a negative index: with n = 4 and i = 0, (0 + 3)
        // % 4 = 3. The n-th move comes round to the start itself, so from is returned only when no
        // entry is wanted.
        i = (i + (previous ? n - 1 : 1)) % n;
        if (wanted(list[static_cast<std::size_t>(i)])) return list[static_cast<std::size_t>(i)];
    }
    return from;
}

}  // namespace

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND control = GetDlgItem(dialog, id);
    return control ? SendMessageW(control, message, wParam, lParam) : 0;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
    HWND control = GetDlgItem(dialog, id);
    return control ? SetWindowTextW(control, text) : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int capacity) {
    // Emptied first, so the caller has a terminated string even when there is no such control.
    if (text && capacity > 0) text[0] = 0;
    HWND control = GetDlgItem(dialog, id);
    return control ? static_cast<UINT>(GetWindowTextW(control, text, capacity)) : 0;
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    // The cast decides how the same bits read: 0xFFFFFFFF becomes "-1" when signed and
    // "4294967295" when not.
    const std::string digits = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    const std::u16string text(digits.begin(), digits.end());
    return SetDlgItemTextW(dialog, id, text.c_str());
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    WCHAR text[32] = {};
    GetDlgItemTextW(dialog, id, text, 32);
    const char16_t* p = text;
    while (*p == u' ') ++p;
    bool negative = false;
    if (isSigned && *p == u'-') {
        negative = true;
        ++p;
    }
    long long value = 0;
    bool any = false;
    for (; *p >= u'0' && *p <= u'9'; ++p) {
        value = value * 10 + (*p - u'0');
        any = true;
        // Tested after each digit, so value stays far inside a long long however many digits
        // follow. 4294967296 clears any, which makes the whole text fail.
        if (value > 0xFFFFFFFFLL) {
            any = false;
            break;
        }
    }
    while (*p == u' ') ++p;
    // The whole text must be one number with spaces around it at most. Signed values run from
    // -2147483648 to 2147483647, hence the two limits. Failure returns 0 like a real zero; only
    // translated tells them apart.
    const bool ok = any && *p == 0 && (!isSigned || value <= (negative ? 0x80000000LL : 0x7FFFFFFFLL));
    if (translated) *translated = ok;
    if (!ok) return 0;
    return static_cast<UINT>(negative ? -value : value);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND control = GetDlgItem(dialog, id);
    if (!control) return FALSE;
    SendMessageW(control, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    return static_cast<UINT>(SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
    if (!IsWindow(dialog)) return FALSE;
    // Ids in the range that have no control are passed over, and a check outside first..last
    // leaves the whole range unchecked.
    for (int id = first; id <= last; ++id)
        SendDlgItemMessageW(dialog, id, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    if (!IsWindow(dialog)) return nullptr;
    if (!control || GetParent(control) != dialog) {
        const auto all = platform::controls::ControlsOf(dialog);
        return all.empty() ? nullptr : all.front();
    }
    return Step(platform::controls::GroupOf(control), control, previous, Usable);
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    if (!IsWindow(dialog)) return nullptr;
    const auto all = platform::controls::ControlsOf(dialog);
    // A null control starts before the first entry, which is how the dialog manager finds its
    // first tab stop. The lambda must capture nothing, since Step takes a plain function pointer.
    HWND found = Step(all, control, previous, [](HWND w) { return Usable(w) && (StyleOf(w) & WS_TABSTOP) != 0; });
    return found && found != control ? found : (control && (StyleOf(control) & WS_TABSTOP) ? control : found);
}
