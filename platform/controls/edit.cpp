// Edit boxes: one line that scrolls sideways, or many lines wrapped at
// words (ES_MULTILINE). Characters arrive as WM_CHAR from the input panel;
// Return breaks the line only in a multi-line box with ES_WANTRETURN; the
// text limit (EM_LIMITTEXT) refuses what does not fit and tells the parent
// EN_MAXTEXT. A tap places the caret.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls/control_look.h"
#include "platform/controls/control_state.h"
#include "platform/controls/controls.h"

namespace platform::controls {

namespace {

// Holds for typed text and EM_REPLACESEL; WM_SETTEXT and the creation text are taken whole.
constexpr int kDefaultLimit = 30000;

// Offsets into Edit::text, with end one past the last character. In a multi-line box "ab\r\ncd"
// gives 0..2 and 4..6.
struct Line {
    int begin;
    int end;  // without the line break
};

// The state of one edit box. Caret and anchor are offsets from 0 to the text's length, and equal
// offsets mean no selection. PlaceCaret moves scrollX, in pixels, only in a single-line box, and
// topLine, an index into Layout's lines, only in a multi-line one.
struct Edit {
    HFONT font = nullptr;
    std::u16string text;
    int caret = 0;
    int anchor = 0;  // the other end of the selection
    int limit = kDefaultLimit;
    int scrollX = 0;
    int topLine = 0;
    bool focused = false;
};

bool Multi(HWND w) { return StyleOf(w) & ES_MULTILINE; }
int Pad() { return 2 * look::Scale(); }

// Holds a device context with the box's font selected for as long as it lives. Measuring needs the
// same font as Paint uses, or caret and taps would miss the drawn characters. It cannot be copied,
// since each copy would release the context again.
struct Measured {
    HDC dc;
    HGDIOBJ old;
    explicit Measured(HWND w, const Edit& e) : dc(GetDC(w)) { old = SelectObject(dc, e.font ? e.font : look::DialogFont()); }
    ~Measured() {
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
    }
    Measured(const Measured&) = delete;
    Measured& operator=(const Measured&) = delete;
};

int Width(HDC dc, const std::u16string& text, int begin, int end) {
    if (end <= begin) return 0;
    SIZE size{};
    GetTextExtentPoint32W(dc, text.data() + begin, end - begin, &size);
    return size.cx;
}

// Hard breaks first, then greedy wrapping at spaces (a word too long for
// the box is cut where it no longer fits).
std::vector<Line> Layout(HWND w, HDC dc, const Edit& e) {
    // The result has at least one line, also for empty text; callers index it without checking.
    // Lines are worked out anew on each call, so nothing has to be kept in step with text, font or
    // size.
    std::vector<Line> lines;
    const int n = static_cast<int>(e.text.size());
    if (!Multi(w)) return {{0, n}};
    RECT client;
    GetClientRect(w, &client);
    const int width = std::max(1, static_cast<int>(client.right) - 2 * Pad());
    int start = 0;
    while (true) {
        int stop = start;
        while (stop < n && e.text[stop] != u'\r' && e.text[stop] != u'\n') ++stop;
        int begin = start;
        // Runs at least once, so an empty line between two breaks still gets its entry.
        do {
            int end = begin;
            int lastSpace = -1;
            while (end < stop && Width(dc, e.text, begin, end + 1) <= width) {
                if (e.text[end] == u' ') lastSpace = end;
                ++end;
            }
            if (end < stop) {
                // The cut goes after the last space that fits, which stays on the upper line. With
                // room for 8 characters, "hello world" stops at 8, finds the space at 5 and gives
                // 0..6 and 6..11. If not even one character fits, one is taken anyway, or the loop
                // would never advance.
                if (lastSpace >= begin) end = lastSpace + 1;
                else if (end == begin) end = begin + 1;
            }
            lines.push_back({begin, end});
            begin = end;
        } while (begin < stop);
        if (stop >= n) break;
        // A carriage return with its line feed counts as one break of two characters; either alone
        // is a break of one.
        start = stop + ((e.text[stop] == u'\r' && stop + 1 < n && e.text[stop + 1] == u'\n') ? 2 : 1);
        // Text that ends in a break gets an empty last line, so the caret has a place after it.
        if (start >= n) {
            lines.push_back({n, n});
            break;
        }
    }
    if (lines.empty()) lines.push_back({0, 0});
    return lines;
}

int LineOf(const std::vector<Line>& lines, int index) {
    // Searched from the end, so an offset where a line was wrapped belongs to the lower line: with
    // 0..6 and 6..11, offset 6 is on the second.
    for (int i = static_cast<int>(lines.size()) - 1; i >= 0; --i)
        if (index >= lines[i].begin) return i;
    return 0;
}

int VisibleLines(HWND w, int lineHeight) {
    RECT client;
    GetClientRect(w, &client);
    return std::max(1, (static_cast<int>(client.bottom) - 2 * Pad()) / std::max(1, lineHeight));
}

// Keeps the caret in view and puts the system caret on it.
void PlaceCaret(HWND w, Edit& e) {
    Measured m(w, e);
    const auto lines = Layout(w, m.dc, e);
    const int lh = look::LineHeight(m.dc);
    const int line = LineOf(lines, e.caret);
    int x = Width(m.dc, e.text, lines[line].begin, e.caret);
    RECT client;
    GetClientRect(w, &client);
    if (Multi(w)) {
        const int visible = VisibleLines(w, lh);
        if (line < e.topLine) e.topLine = line;
        if (line >= e.topLine + visible) e.topLine = line - visible + 1;
    } else {
        const int room = std::max(1, static_cast<int>(client.right) - 2 * Pad());
        // Jumps by a third of the width, so that not each further character scrolls. With room 90
        // and x 100, scrollX becomes 40 and the caret stands at 60. The next line does the same
        // towards the left.
        if (x - e.scrollX > room) e.scrollX = x - room + room / 3;
        if (x < e.scrollX) e.scrollX = std::max(0, x - room / 3);
    }
    // The system caret exists only between WM_SETFOCUS and WM_KILLFOCUS, so it is moved only then.
    if (e.focused) SetCaretPos(Pad() + x - e.scrollX, Pad() + (line - e.topLine) * lh);
    InvalidateRect(w, nullptr, FALSE);
}

std::pair<int, int> Selection(const Edit& e) { return {std::min(e.caret, e.anchor), std::max(e.caret, e.anchor)}; }

// Replaces the selection with text as far as the limit allows; false when
// something had to be left out.
bool Replace(HWND w, Edit& e, std::u16string text, bool notify) {
    auto [from, to] = Selection(e);
    // The selected text makes way first: with limit 10, 8 characters and 3 of them selected, 5
    // remain and room is 5. Text from WM_SETTEXT may exceed the limit and make room negative,
    // hence the max below.
    const int room = e.limit - (static_cast<int>(e.text.size()) - (to - from));
    bool whole = true;
    if (static_cast<int>(text.size()) > room) {
        text.resize(static_cast<std::size_t>(std::max(0, room)));
        whole = false;
    }
    if (!text.empty() || to > from) {
        e.text.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from), text);
        // The caret goes behind the inserted text and the selection is gone. This and the repaint
        // come before the notifications, so a parent that asks for the text or selection gets the
        // new state.
        e.caret = e.anchor = from + static_cast<int>(text.size());
        PlaceCaret(w, e);
        if (notify) {
            NotifyCommand(w, EN_UPDATE);
            NotifyCommand(w, EN_CHANGE);
        }
    }
    // What fits has already been inserted when the parent hears that something was cut off.
    if (!whole && notify) NotifyCommand(w, EN_MAXTEXT);
    return whole;
}

void Typed(HWND w, Edit& e, char16_t c) {
    const DWORD style = StyleOf(w);
    if (style & ES_READONLY) return;
    // Must come before the test for control characters below, which would drop the backspace.
    if (c == u'\b') {
        auto [from, to] = Selection(e);
        if (from == to && from > 0) {
            // Without a selection, the anchor is moved back over one character, or over both of a
            // line break, and Replace then deletes that stretch. At the start of the text nothing
            // is selected and Replace does nothing.
            e.anchor = from - ((from >= 2 && e.text[from - 1] == u'\n' && e.text[from - 2] == u'\r') ? 2 : 1);
        }
        Replace(w, e, u"", true);
        return;
    }
    if (c == u'\r' || c == u'\n') {
        if (Multi(w) && (style & ES_WANTRETURN)) Replace(w, e, u"\r\n", true);
        return;
    }
    if (c < u' ' && !(c == u'\t' && Multi(w))) return;
    if ((style & ES_NUMBER) && (c < u'0' || c > u'9')) return;
    // Only the letters a to z are changed, and the same holds for the lower case below; other
    // letters stay as typed.
    if (style & ES_UPPERCASE && c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    if (style & ES_LOWERCASE && c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    Replace(w, e, std::u16string(1, c), true);
}

void Key(HWND w, Edit& e, WPARAM key) {
    const int n = static_cast<int>(e.text.size());
    switch (key) {
    case VK_LEFT: e.caret = std::max(0, e.caret - 1); break;
    case VK_RIGHT: e.caret = std::min(n, e.caret + 1); break;
    // Home and End go to the ends of the whole text, in a multi-line box too.
    case VK_HOME: e.caret = 0; break;
    case VK_END: e.caret = n; break;
    case VK_DELETE:
        if (StyleOf(w) & ES_READONLY) return;
        // Without a selection the next character is selected for Replace to remove; at the end of
        // the text there is nothing to remove.
        if (e.caret == e.anchor && e.caret < n) e.anchor = e.caret + 1;
        Replace(w, e, u"", true);
        return;
    default: return;
    }
    // Moving by key gives up the selection.
    e.anchor = e.caret;
    PlaceCaret(w, e);
}

int IndexAt(HWND w, Edit& e, POINT p) {
    Measured m(w, e);
    const auto lines = Layout(w, m.dc, e);
    const int lh = std::max(1, look::LineHeight(m.dc));
    // Points above or below the text are taken to the first or last line.
    const int line = std::clamp((static_cast<int>(p.y) - Pad()) / lh + e.topLine, 0, static_cast<int>(lines.size()) - 1);
    const int x = static_cast<int>(p.x) - Pad() + e.scrollX;
    int best = lines[line].begin;
    for (int i = lines[line].begin; i <= lines[line].end; ++i) {
        const int here = Width(m.dc, e.text, lines[line].begin, i);
        // This is the first character boundary to the right of the point; the nearer of it and the
        // one before is chosen. With boundaries at 20 and 30, x = 24 gives the left one, and x =
        // 25, the middle, the right one.
        if (here > x) {
            if (i == lines[line].begin) return i;
            const int before = Width(m.dc, e.text, lines[line].begin, i - 1);
            return x - before < here - x ? i - 1 : i;
        }
        // If no boundary lies to the right, the loop ends with the end of the line.
        best = i;
    }
    return best;
}

void Paint(HWND w, Edit& e) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    if (!dc) return;
    RECT client;
    GetClientRect(w, &client);
    HGDIOBJ oldFont = SelectObject(dc, e.font ? e.font : look::DialogFont());
    const bool enabled = IsWindowEnabled(w);
    const bool readOnly = StyleOf(w) & ES_READONLY;
    // A box that cannot be edited asks for the colours of a static. The text colour is read from
    // dc only after this call, so that a colour set during it is used.
    HBRUSH background = look::ParentColours(w, dc, readOnly || !enabled ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
    const COLORREF ink = enabled ? GetTextColor(dc) : look::kGrey;
    FillRect(dc, &client, background);
    const auto lines = Layout(w, dc, e);
    const int lh = look::LineHeight(dc);
    auto [from, to] = Selection(e);
    // Keeps text that is scrolled sideways out of the margin.
    IntersectClipRect(dc, Pad(), Pad() / 2, client.right - Pad(), client.bottom - Pad() / 2);
    for (int i = e.topLine; i < static_cast<int>(lines.size()); ++i) {
        const int y = Pad() + (i - e.topLine) * lh;
        if (y > client.bottom) break;
        const Line& line = lines[i];
        const int x0 = Pad() - e.scrollX;
        const std::u16string part = e.text.substr(static_cast<std::size_t>(line.begin), static_cast<std::size_t>(line.end - line.begin));
        look::Text(dc, part, {x0, y, client.right + e.scrollX + 4096, y + lh}, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP, ink);
        const int a = std::max(from, line.begin), b = std::min(to, line.end);
        if (e.focused && a < b) {
            const int xa = x0 + Width(dc, e.text, line.begin, a), xb = x0 + Width(dc, e.text, line.begin, b);
            look::Fill(dc, {xa, y, xb, y + lh}, look::kHighlight);
            look::Text(dc, e.text.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a)), {xa, y, xb + 4096, y + lh},
                       DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP, look::kHighlightText);
        }
    }
    SelectObject(dc, oldFont);
    EndPaint(w, &ps);
}

LRESULT CopyText(const Edit& e, WPARAM capacity, LPARAM out) {
    auto* buffer = reinterpret_cast<LPWSTR>(out);
    if (!buffer || capacity == 0) return 0;
    // capacity includes the terminating zero: with 5, "hello" is copied as "hell" and 4 is
    // returned.
    const std::size_t n = std::min(e.text.size(), static_cast<std::size_t>(capacity) - 1);
    std::copy_n(e.text.data(), n, buffer);
    buffer[n] = 0;
    return static_cast<LRESULT>(n);
}

LRESULT Handle(HWND w, Edit& e, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // A value below 0x10000 is a resource number instead of a pointer and must not be read as
        // text.
        if (cs && cs->lpszName && reinterpret_cast<ULONG_PTR>(cs->lpszName) >= 0x10000) e.text = cs->lpszName;
        return 0;
    }
    case WM_PAINT: Paint(w, e); return 0;
    // Paint fills the whole client area itself, so erasing first would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
        e.font = reinterpret_cast<HFONT>(wParam);
        if (lParam) InvalidateRect(w, nullptr, FALSE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(e.font);
    case WM_SETTEXT: {
        const auto* text = reinterpret_cast<LPCWSTR>(lParam);
        e.text = text ? std::u16string(text) : std::u16string();
        // Reset before PlaceCaret measures, because the old offsets may lie beyond the end of the
        // new text. No EN_CHANGE is sent for text set this way.
        e.caret = e.anchor = 0;
        e.scrollX = e.topLine = 0;
        PlaceCaret(w, e);
        return TRUE;
    }
    case WM_GETTEXT: return CopyText(e, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(e.text.size());
    case WM_CHAR: Typed(w, e, static_cast<char16_t>(wParam)); return 0;
    case WM_KEYDOWN: Key(w, e, wParam); return 0;
    case WM_LBUTTONDOWN:
        // Taking the focus first creates the system caret, which PlaceCaret can then move. The
        // capture keeps the drag going outside the box; moves then shift only the caret, and the
        // anchor stays where the pen came down.
        if (GetFocus() != w) SetFocus(w);
        e.caret = e.anchor = IndexAt(w, e, PenPoint(lParam));
        SetCapture(w);
        PlaceCaret(w, e);
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == w) {
            e.caret = IndexAt(w, e, PenPoint(lParam));
            PlaceCaret(w, e);
        }
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == w) ReleaseCapture();
        return 0;
    case WM_SETFOCUS: {
        // Set before PlaceCaret, which leaves the system caret alone while focused is false. The
        // caret is as high as a line of the current font.
        e.focused = true;
        Measured m(w, e);
        CreateCaret(w, nullptr, look::Scale(), look::LineHeight(m.dc));
        ShowCaret(w);
        PlaceCaret(w, e);
        NotifyCommand(w, EN_SETFOCUS);
        return 0;
    }
    case WM_KILLFOCUS:
        e.focused = false;
        DestroyCaret();
        // Repaints without the highlight, which is drawn only with the focus.
        InvalidateRect(w, nullptr, FALSE);
        NotifyCommand(w, EN_KILLFOCUS);
        return 0;
    case WM_ENABLE: InvalidateRect(w, nullptr, FALSE); return 0;
    // A new width wraps the lines anew, so the caret may be on another line or out of view.
    case WM_SIZE: PlaceCaret(w, e); return DefWindowProcW(w, message, wParam, lParam);
    // Zero asks for the largest limit, and larger values are cut to it so that they fit an int.
    case EM_LIMITTEXT: e.limit = wParam ? static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFE)) : 0x7FFFFFFE; return 0;
    case EM_GETLIMITTEXT: return e.limit;
    case EM_SETSEL: {
        const int n = static_cast<int>(e.text.size());
        int start = static_cast<int>(static_cast<INT_PTR>(wParam)), end = static_cast<int>(lParam);
        // A negative start only drops the selection. A negative end means the end of the text, so
        // 0 and -1 select everything and leave the caret at the end.
        if (start < 0) {
            e.anchor = e.caret;
        } else {
            if (end < 0 || end > n) end = n;
            e.anchor = std::min(start, n);
            e.caret = end;
        }
        PlaceCaret(w, e);
        return 0;
    }
    case EM_GETSEL: {
        auto [from, to] = Selection(e);
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(from);
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(to);
        // The packed result has 16 bits for each end; the two pointers receive the full offsets.
        return MAKELONG(from, to);
    }
    case EM_REPLACESEL: {
        const auto* text = reinterpret_cast<LPCWSTR>(lParam);
        // Does not pass through Typed, so ES_READONLY, ES_NUMBER and the case styles do not hold
        // back the program's text; the limit does.
        Replace(w, e, text ? std::u16string(text) : std::u16string(), true);
        return 0;
    }
    case EM_SETREADONLY: {
        DWORD style = StyleOf(w);
        style = wParam ? (style | ES_READONLY) : (style & ~static_cast<DWORD>(ES_READONLY));
        // The flag is kept in the window style, where Typed, Key and Paint look it up each time.
        SetWindowLongW(w, GWL_STYLE, static_cast<LONG_PTR>(style));
        InvalidateRect(w, nullptr, FALSE);
        return TRUE;
    }
    case EM_GETLINECOUNT: {
        Measured m(w, e);
        // Counts the lines after wrapping, so the number changes with the width of the box; a
        // single-line box gives 1.
        return static_cast<LRESULT>(Layout(w, m.dc, e).size());
    }
    default: return DefWindowProcW(w, message, wParam, lParam);
    }
}

}  // namespace

LRESULT EditProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    return WithState<Edit>(w, message, wParam, lParam, Handle);
}

}  // namespace platform::controls
