// The text of the notes application and its caret, apart from any window:
// what typing does to it, how it wraps into lines and how the arrows move
// the caret through those lines.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace handheld {

struct NoteText {
    std::u16string text;  // line breaks are '\n'
    std::size_t caret = 0;
};

// One line on the screen: text[start, end), without its line break.
struct NoteLine {
    std::size_t start = 0;
    std::size_t end = 0;
};

// The width of character c drawn at x (a tab reaches to the next stop).
using CharWidth = std::function<int(char16_t c, int x)>;

// What a WM_CHAR does: a printable character or a tab goes in at the caret,
// Return (13) breaks the line, Backspace (8) takes the character before
// the caret; other control characters do nothing. False when nothing changed.
bool TypeCharacter(NoteText& note, char16_t c);

// Delete takes the character after the caret.
bool DeleteForward(NoteText& note);

// Breaks the text into lines no wider than width, between words where it
// can (the space stays at the end of its line), inside a word that is
// wider than a whole line. There is always at least one line.
std::vector<NoteLine> WrapLines(std::u16string_view text, int width, const CharWidth& charWidth);

// The line that shows the caret index: the last one starting at or before it.
std::size_t LineOfIndex(const std::vector<NoteLine>& lines, std::size_t index);
// x of index within its line, and the index nearest to x in a line.
int XOfIndex(std::u16string_view text, const NoteLine& line, std::size_t index, const CharWidth& charWidth);
std::size_t IndexAtX(std::u16string_view text, const NoteLine& line, int x, const CharWidth& charWidth);

// The arrows, Home and End on the wrapped lines; false for any other key
// or when the caret cannot go that way.
bool MoveCaret(NoteText& note, int virtualKey, const std::vector<NoteLine>& lines, const CharWidth& charWidth);

}  // namespace handheld
