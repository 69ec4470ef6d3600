/*
 * Edits a string with a caret and does the layout arithmetic for it, without a window or font:
 * character widths come in through a callback. WrapLines turns the text into index ranges, and the
 * other layout functions translate between a caret index, its line and its x within those ranges.
 * MoveCaret combines them, so it must be given lines that WrapLines made from the same text. Lines
 * made before an edit no longer fit the text after it.
 */
#include "handheld/shell/note_text.h"

#include <algorithm>

#include <windows.h>

namespace handheld {

bool TypeCharacter(NoteText& note, char16_t c) {
    if (note.caret > note.text.size()) note.caret = note.text.size();
    if (c == 8) {
        if (note.caret == 0) return false;
        note.text.erase(--note.caret, 1);
        return true;
    }
    if (c == 13 || c == u'\n') c = u'\n';
    else if (c != u'\t' && (c < 0x20 || c == 0x7F)) return false;
    note.text.insert(note.caret++, 1, c);
    return true;
}

bool DeleteForward(NoteText& note) {
    if (note.caret >= note.text.size()) return false;
    note.text.erase(note.caret, 1);
    return true;
}

std::vector<NoteLine> WrapLines(std::u16string_view text, int width, const CharWidth& charWidth) {
    std::vector<NoteLine> lines;
    std::size_t pos = 0;
    const std::size_t n = text.size();
    for (;;) {
        const std::size_t start = pos;
        std::size_t lastBreak = std::u16string_view::npos;
        bool wrapped = false;
        int x = 0;
        while (pos < n && text[pos] != u'\n') {
            const char16_t c = text[pos];
            const int w = charWidth(c, x);
            // With characters 10 wide and a width of 30, "ab cd" overflows at c and goes back to
            // just after the space, giving {0,3} and {3,5}; "abcd" has no break and is cut at the
            // overflow, giving {0,3} and {3,4}. A space may hang over the edge. The test pos >
            // start puts at least one character on a line, without which a character wider than
            // the line would loop forever.
            if (x + w > width && pos > start && c != u' ') {
                if (lastBreak != std::u16string_view::npos) pos = lastBreak + 1;
                wrapped = true;
                break;
            }
            if (c == u' ' || c == u'\t') lastBreak = pos;
            x += w;
            ++pos;
        }
        lines.push_back({start, pos});
        if (wrapped) continue;
        // Text ending in a line break still gets an empty last line for the caret: "a\n" gives
        // {0,1} and {2,2}.
        if (pos >= n) break;
        ++pos;  // the line break
    }
    return lines;
}

std::size_t LineOfIndex(const std::vector<NoteLine>& lines, std::size_t index) {
    std::size_t found = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].start <= index) found = i;
    return found;
}

int XOfIndex(std::u16string_view text, const NoteLine& line, std::size_t index, const CharWidth& charWidth) {
    int x = 0;
    for (std::size_t i = line.start; i < index && i < line.end; ++i) x += charWidth(text[i], x);
    return x;
}

std::size_t IndexAtX(std::u16string_view text, const NoteLine& line, int x, const CharWidth& charWidth) {
    int at = 0;
    for (std::size_t i = line.start; i < line.end; ++i) {
        const int w = charWidth(text[i], at);
        // The caret goes to the nearer side of the character: one 5 wide at 10 is taken for x up
        // to 12, and from 13 on the search moves past it.
        if (x < at + (w + 1) / 2) return i;
        at += w;
    }
    return line.end;
}

namespace {

// The last place of the caret on a line: before the line's end when the
// next line goes on from there, or the caret would show on the next line.
std::size_t LineEndCaret(const std::vector<NoteLine>& lines, std::size_t row) {
    // A wrap leaves no gap between two lines while a line break leaves one index: {0,3} followed
    // by {3,5} is a wrap, so its last caret place is 2.
    const NoteLine& line = lines[row];
    const bool wrapped = row + 1 < lines.size() && lines[row + 1].start == line.end;
    return wrapped && line.end > line.start ? line.end - 1 : line.end;
}

}  // namespace

bool MoveCaret(NoteText& note, int virtualKey, const std::vector<NoteLine>& lines, const CharWidth& charWidth) {
    const std::size_t size = note.text.size();
    if (note.caret > size) note.caret = size;
    const std::size_t row = LineOfIndex(lines, note.caret);
    switch (virtualKey) {
        case VK_LEFT:
            if (note.caret == 0) return false;
            --note.caret;
            return true;
        case VK_RIGHT:
            if (note.caret >= size) return false;
            ++note.caret;
            return true;
        case VK_HOME:
            note.caret = lines[row].start;
            return true;
        case VK_END:
            note.caret = LineEndCaret(lines, row);
            return true;
        case VK_UP:
        case VK_DOWN: {
            if (virtualKey == VK_UP ? row == 0 : row + 1 >= lines.size()) return false;
            // The column is measured afresh at each step, so after a short line the caret goes on
            // from where it landed there.
            const int x = XOfIndex(note.text, lines[row], note.caret, charWidth);
            const std::size_t to = virtualKey == VK_UP ? row - 1 : row + 1;
            const std::size_t at = IndexAtX(note.text, lines[to], x, charWidth);
            note.caret = std::min(at, LineEndCaret(lines, to));
            return true;
        }
        default:
            return false;
    }
}

}  // namespace handheld
