/*
 * Runs a small notes application: a frame window with one text box child that fills it. Create
 * makes both and attaches a BoxState to the box, which the box's window procedure uses for every
 * message and frees when the window is destroyed. Typing, arrows and taps change the note through
 * the functions of note_text.h; PlaceCaret then scrolls to the caret. Nothing caches the wrapped
 * lines: painting, caret placement and taps each wrap the text anew with the same width and the
 * same character widths, which keeps them in agreement.
 */
#include "handheld/shell/notes_app.h"

#include <algorithm>
#include <array>
#include <memory>
#include <unordered_map>

#include "handheld/shell/note_text.h"

namespace handheld {
namespace {

constexpr const char16_t* kFrameClass = u"HHNotes";
constexpr const char16_t* kBoxClass = u"HHNotesText";
constexpr int kTabStop = 4;  // spaces from one tab stop to the next

// What the text box knows, kept in its GWL_USERDATA.
struct BoxState {
    NoteText note;
    HFONT font = nullptr;
    int lineHeight = 12;
    int margin = 2;
    int spaceWidth = 4;
    int caretWidth = 1;
    // The first wrapped line on show, counted in lines and not in characters. PlaceCaret keeps it
    // at or above the caret's line, so it cannot stay behind the end of a text that got shorter.
    std::size_t topLine = 0;
    // Widths of the characters met so far in the box's one font: every change
    // wraps the whole text again, and a window DC for each character of a long
    // note made typing slower with every line.
    std::unordered_map<char16_t, int> widths;
    // The same for ASCII, looked up without hashing; -1 not measured yet.
    std::array<int, 128> asciiWidths = MakeUnmeasured();

    static std::array<int, 128> MakeUnmeasured() {
        std::array<int, 128> table;
        table.fill(-1);
        return table;
    }
};

// Null before Create has attached the state and again once WM_DESTROY has cleared it.
BoxState* StateOf(HWND window) { return reinterpret_cast<BoxState*>(GetWindowLongPtrW(window, GWL_USERDATA)); }

// Looks in the ASCII table, then in the map, and only then asks GDI, storing the answer for next
// time. The stored widths hold for one font only, so a change of box.font would have to empty both
// caches.
int MeasureCharacter(HWND window, BoxState& box, char16_t c) {
    if (c < 128 && box.asciiWidths[c] >= 0) return box.asciiWidths[c];
    if (const auto known = box.widths.find(c); known != box.widths.end()) return known->second;
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, box.font);
    SIZE size{};
    GetTextExtentPoint32W(dc, &c, 1, &size);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    box.widths.emplace(c, static_cast<int>(size.cx));
    if (c < 128) box.asciiWidths[c] = static_cast<int>(size.cx);
    return static_cast<int>(size.cx);
}

CharWidth WidthsOf(HWND window, BoxState& box) {
    // The returned function keeps a reference to box and must not outlive it; the callers here use
    // it within one message.
    return [window, &box](char16_t c, int x) {
        if (c == u'\t') {
            const int stop = kTabStop * box.spaceWidth;
            // With spaces 4 pixels wide the stops are 16 apart: a tab at x = 20 is 12 wide and
            // ends at 32, and one exactly on a stop takes the full 16.
            return stop - x % stop;
        }
        return MeasureCharacter(window, box, c);
    };
}

int TextWidth(HWND window, const BoxState& box) {
    RECT client{};
    GetClientRect(window, &client);
    // The caret's own width is set aside so that it still fits after the last character of a full
    // line. The minimum of 1 keeps the wrapping width positive in a tiny window.
    return std::max(1, static_cast<int>(client.right) - 2 * box.margin - box.caretWidth);
}

int VisibleLines(HWND window, const BoxState& box) {
    RECT client{};
    GetClientRect(window, &client);
    // Counts whole lines only: 200 pixels with a margin of 3 and lines of 14 give 194 / 14 = 13.
    return std::max(1, (static_cast<int>(client.bottom) - 2 * box.margin) / box.lineHeight);
}

// Scrolls so that the caret's line shows and puts the caret there.
void PlaceCaret(HWND window, BoxState& box) {
    const auto widths = WidthsOf(window, box);
    const auto lines = WrapLines(box.note.text, TextWidth(window, box), widths);
    const std::size_t row = LineOfIndex(lines, box.note.caret);
    const auto visible = static_cast<std::size_t>(VisibleLines(window, box));
    if (row < box.topLine) box.topLine = row;
    if (row >= box.topLine + visible) box.topLine = row + 1 - visible;
    const int x = box.margin + XOfIndex(box.note.text, lines[row], box.note.caret, widths);
    const int y = box.margin + static_cast<int>(row - box.topLine) * box.lineHeight;
    SetCaretPos(x, y);
}

void Changed(HWND window, BoxState& box) {
    PlaceCaret(window, box);
    InvalidateRect(window, nullptr, TRUE);
}

void PaintText(HWND window, BoxState& box) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(window, &ps);
    RECT client{};
    GetClientRect(window, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HGDIOBJ old = SelectObject(dc, box.font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    const auto widths = WidthsOf(window, box);
    const auto lines = WrapLines(box.note.text, TextWidth(window, box), widths);
    const auto visible = static_cast<std::size_t>(VisibleLines(window, box));
    const std::u16string& text = box.note.text;
    // One line more than fits whole is drawn, so that a partly visible line at the bottom is not
    // left blank.
    for (std::size_t row = box.topLine; row < lines.size() && row < box.topLine + visible + 1; ++row) {
        const int y = box.margin + static_cast<int>(row - box.topLine) * box.lineHeight;
        // Runs between tabs, each at the x the layout gave it.
        std::size_t runStart = lines[row].start;
        int x = 0;
        // Runs up to and including the line's end so that the last run is drawn too. For "ab", a
        // tab and "cd", the tab at index 2 draws "ab" and moves x to the next stop, and index 5,
        // the end, draws "cd" there.
        for (std::size_t i = lines[row].start; i <= lines[row].end; ++i) {
            if (i < lines[row].end && text[i] != u'\t') continue;
            if (i > runStart) {
                TextOutW(dc, box.margin + x, y, text.data() + runStart, static_cast<int>(i - runStart));
                x = XOfIndex(text, lines[row], i, widths);
            }
            if (i < lines[row].end) x += widths(u'\t', x);
            runStart = i + 1;
        }
    }
    SelectObject(dc, old);
    EndPaint(window, &ps);
}

void TapAt(HWND window, BoxState& box, int x, int y) {
    SetFocus(window);
    const auto widths = WidthsOf(window, box);
    const auto lines = WrapLines(box.note.text, TextWidth(window, box), widths);
    const int row = std::max(0, (y - box.margin) / box.lineHeight) + static_cast<int>(box.topLine);
    // A tap below the text goes to the last line. WrapLines returns at least one line, so the
    // subtraction cannot wrap around.
    const std::size_t line = std::min(static_cast<std::size_t>(row), lines.size() - 1);
    box.note.caret = IndexAtX(box.note.text, lines[line], x - box.margin, widths);
    PlaceCaret(window, box);
}

LRESULT TextBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    BoxState* box = StateOf(window);
    // Messages sent while the window is being created, and those after WM_DESTROY, find no state
    // and get the default handling.
    if (!box) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
        case WM_PAINT:
            PaintText(window, *box);
            return 0;
        case WM_ERASEBKGND:
            // Claims the erasing as done, because PaintText fills the whole client area itself;
            // erasing here as well would only add flicker.
            return 1;
        case WM_SETFOCUS:
            // The system has one caret for the focused window, so it is made on gaining the focus
            // and destroyed on losing it. It has to exist before it can be placed and shown.
            CreateCaret(window, nullptr, box->caretWidth, box->lineHeight);
            PlaceCaret(window, *box);
            ShowCaret(window);
            return 0;
        case WM_KILLFOCUS:
            DestroyCaret();
            return 0;
        case WM_CHAR:
            if (TypeCharacter(box->note, static_cast<char16_t>(wParam))) Changed(window, *box);
            return 0;
        case WM_KEYDOWN: {
            const int key = static_cast<int>(wParam);
            const auto widths = WidthsOf(window, *box);
            // Delete needs no layout; every other key goes to MoveCaret, which needs the wrapped
            // lines and reports false for keys it does not know, so those cause no repaint.
            if (key == VK_DELETE ? DeleteForward(box->note)
                                 : MoveCaret(box->note, key, WrapLines(box->note.text, TextWidth(window, *box), widths),
                                             widths))
                Changed(window, *box);
            return 0;
        }
        case WM_LBUTTONDOWN:
            TapAt(window, *box, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_SIZE:
            Changed(window, *box);
            return 0;
        case WM_DESTROY:
            // The pointer is cleared before the state is deleted, so that a later message to this
            // window cannot reach freed memory.
            SetWindowLongPtrW(window, GWL_USERDATA, 0);
            if (GetFocus() == window) DestroyCaret();
            DeleteObject(box->font);
            delete box;
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE: {
            RECT client{};
            GetClientRect(window, &client);
            // While the frame is being created it has no child yet, and there is nothing to size.
            if (HWND box = GetWindow(window, GW_CHILD))
                MoveWindow(box, 0, 0, client.right, client.bottom, TRUE);
            return 0;
        }
        case WM_ACTIVATE:
            // Back in front: typing goes to the text box again.
            if (LOWORD(wParam) != WA_INACTIVE)
                if (HWND box = GetWindow(window, GW_CHILD)) SetFocus(box);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

void RegisterClasses() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = FrameProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kFrameClass;
    RegisterClassW(&wc);
    wc.lpfnWndProc = TextBoxProc;
    wc.lpszClassName = kBoxClass;
    RegisterClassW(&wc);
}

HFONT CreateNotesFont(int pixelScale) {
    LOGFONTW lf{};
    // A negative height asks for the size of the characters themselves, without the internal
    // leading: 12 pixels at scale 1, 24 at scale 2.
    lf.lfHeight = -12 * pixelScale;
    lf.lfWeight = FW_NORMAL;
    const std::u16string face = u"Tahoma";
    // The name is copied without a terminator; the zeroed structure supplies it.
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    return CreateFontIndirectW(&lf);
}

}  // namespace

bool NotesApp::Create(int width, int bottom) {
    RegisterClasses();
    frame_ = CreateWindowExW(0, kFrameClass, u"Notes", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, width, bottom,
                             nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!frame_) return false;
    auto box = std::make_unique<BoxState>();
    // One step of scale for each 240 pixels of the shorter side: 480 x 640 gives 2, and anything
    // below 480 gives 1.
    const int scale = std::max(1, std::min(width, bottom) / 240);
    box->font = CreateNotesFont(scale);
    box->margin = 3 * scale;
    box->caretWidth = scale;
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, box->font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SIZE space{};
    GetTextExtentPoint32W(dc, u" ", 1, &space);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    box->lineHeight = std::max<int>(1, tm.tmHeight);
    box->spaceWidth = std::max<int>(1, space.cx);
    RECT client{};
    GetClientRect(frame_, &client);
    box_ = CreateWindowExW(0, kBoxClass, u"", WS_CHILD | WS_VISIBLE, 0, 0, client.right, client.bottom, frame_,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!box_) {
        // The unique_ptr still owns the state here but knows nothing of the font handle, which
        // therefore has to be deleted by hand.
        DeleteObject(box->font);
        Destroy();
        return false;
    }
    // From here on the window owns the state and WM_DESTROY frees it. This comes before the focus
    // is set, because WM_SETFOCUS needs the state to make the caret.
    SetWindowLongPtrW(box_, GWL_USERDATA, reinterpret_cast<LONG_PTR>(box.release()));
    SetForegroundWindow(frame_);
    SetFocus(box_);
    return true;
}

void NotesApp::Destroy() {
    // Destroying the frame destroys its child too, and with it the note, so the text has to be
    // fetched before this.
    if (frame_) DestroyWindow(frame_);
    frame_ = nullptr;
    box_ = nullptr;
}

void NotesApp::Resize(int width, int bottom) {
    if (frame_) MoveWindow(frame_, 0, 0, width, bottom, TRUE);
}

std::u16string NotesApp::Text() const {
    const BoxState* box = box_ ? StateOf(box_) : nullptr;
    return box ? box->note.text : std::u16string();
}

}  // namespace handheld
