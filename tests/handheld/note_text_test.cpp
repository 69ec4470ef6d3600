// The notes text without a window: typing, wrapping and the caret.
#include <gtest/gtest.h>

#include <windows.h>

#include "handheld/shell/note_text.h"

namespace {

using handheld::NoteText;

// Every character 1 pixel wide, a tab to the next multiple of 4.
int Width(char16_t c, int x) { return c == u'\t' ? 4 - x % 4 : 1; }

std::u16string Typed(const std::u16string& keys) {
    NoteText note;
    for (char16_t c : keys) handheld::TypeCharacter(note, c);
    return note.text;
}

TEST(NoteText, TypingPutsCharactersAndBreaksAndTakesThemBack) {
    struct Case {
        std::u16string keys, text;
    } cases[] = {
        {u"abc", u"abc"},
        {u"ab\bc", u"ac"},
        {u"\b\ba", u"a"},              // Backspace at the start does nothing
        {u"a\rb\tc", u"a\nb\tc"},      // Return breaks the line, Tab stays a tab
        {u"a\x1b\x01" u"b", u"ab"},    // Escape and Ctrl+A type nothing
        {u"\u00e9\u0436", u"\u00e9\u0436"},
    };
    for (const auto& c : cases) EXPECT_EQ(Typed(c.keys), c.text);
}

TEST(NoteText, WrapsBetweenWordsAndInsideAWordWiderThanTheLine) {
    const auto lines = handheld::WrapLines(u"one two three\nabcdefghij", 8, Width);
    // "one two " fits (the space ends its line), "three", then the hard
    // break, then a word of 10 cut at 8.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].start, 0u);
    EXPECT_EQ(lines[0].end, 8u);
    EXPECT_EQ(lines[1].start, 8u);
    EXPECT_EQ(lines[1].end, 13u);
    EXPECT_EQ(lines[2].start, 14u);
    EXPECT_EQ(lines[2].end, 22u);
    EXPECT_EQ(lines[3].start, 22u);
    // A text ending in a line break has an empty last line for the caret.
    EXPECT_EQ(handheld::WrapLines(u"a\n", 8, Width).size(), 2u);
    EXPECT_EQ(handheld::WrapLines(u"", 8, Width).size(), 1u);
}

TEST(NoteText, ArrowsMoveTheCaretThroughTheWrappedLines) {
    NoteText note{u"abcd\nef\nghijkl", 2};
    const auto lines = handheld::WrapLines(note.text, 20, Width);
    struct Step {
        int key;
        std::size_t caret;
        bool moved;
    } steps[] = {
        {VK_DOWN, 7, true},    // column 2 of "ef" is its end
        {VK_DOWN, 10, true},   // column 2 of "ghijkl"
        {VK_DOWN, 10, false},  // no line below
        {VK_END, 14, true},    {VK_RIGHT, 14, false}, {VK_HOME, 8, true},
        {VK_LEFT, 7, true},    {VK_UP, 2, true},      {VK_UP, 2, false},
        {VK_F1, 2, false},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(handheld::MoveCaret(note, s.key, lines, Width), s.moved) << s.key;
        EXPECT_EQ(note.caret, s.caret) << s.key;
    }
    // End on a wrapped line stops before the next line begins.
    NoteText wrapped{u"abcdefghij", 0};
    handheld::MoveCaret(wrapped, VK_END, handheld::WrapLines(wrapped.text, 8, Width), Width);
    EXPECT_EQ(wrapped.caret, 7u);
}

TEST(NoteText, DeleteTakesTheCharacterAfterTheCaret) {
    NoteText note{u"abc", 1};
    EXPECT_TRUE(handheld::DeleteForward(note));
    EXPECT_EQ(note.text, u"ac");
    note.caret = 2;
    EXPECT_FALSE(handheld::DeleteForward(note));
}

}  // namespace
