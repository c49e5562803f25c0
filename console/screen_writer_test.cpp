/*
 * Checks how bytes become cells: wrapping, scrolling, tabs, bells, double-byte pairs and bytes
 * without a character. Most tests write to a fresh screen and compare ScreenText and the cursor,
 * and look at single cells where the text cannot show the difference. Wrapping is delayed: after
 * column 80 the cursor stays there with cursorWaiting set, and the next character, tab or line end
 * moves it down. Tests that place the cursor by hand must therefore mind that flag too.
 */
#include "console/screen_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "console/screen_text.h"
#include "console/sjis.h"

namespace {

const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// A screen after one write. The cursor is set directly, so a test can start in row 25 without
// filling the rows above.
struct Written {
  ScreenModel screen;
  explicit Written(const std::string& bytes, TextPosition start = {1, 1}) {
    screen.cursor = start;
    WriteText(screen, bytes);
  }
};

std::string Repeat(char c, int count) { return std::string(static_cast<size_t>(count), c); }

TEST(ScreenWriter, WrapsAfterColumn80AndTheCursorWaitsThere) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;
    TextPosition cursor;
    bool waiting;
  };
  const std::string full = Repeat('A', 80);
  // After a full row the waiting cursor and a line end together move down one row, not two: B
  // lands in row 2. The second of two line ends is what leaves an empty row.
  const Case cases[] = {
      {"full row", full, full + "\n", {1, 80}, true},
      {"next character", full + "B", full + "\nB\n", {2, 2}, false},
      {"line end after full row", full + "\nB", full + "\nB\n", {2, 2}, false},
      {"two line ends after full row", full + "\n\nB", full + "\n\nB\n", {3, 2}, false},
      {"line end in column 79", Repeat('A', 79) + "\nB", Repeat('A', 79) + "\nB\n", {2, 2}, false},
      {"line end goes to column 1", "ABC\nD", "ABC\nD\n", {2, 2}, false},
  };
  for (const Case& c : cases) {
    Written w(c.bytes);
    EXPECT_EQ(ScreenText(w.screen), c.text) << c.name;
    EXPECT_EQ(w.screen.cursor, c.cursor) << c.name;
    EXPECT_EQ(w.screen.cursorWaiting, c.waiting) << c.name;
  }
}

TEST(ScreenWriter, PairThatWouldStartInColumn80GoesToTheNextRow) {
  ScreenModel screen;
  WriteText(screen, Repeat('x', 80));
  screen.cursor = {1, 80};
  // The 80 x's left the cursor waiting. With the flag cleared, the pair moves down because it does
  // not fit in column 80, not because of the delayed wrap.
  screen.cursorWaiting = false;
  WriteText(screen, Sjis("あ"));
  EXPECT_EQ(ScreenText(screen), Repeat('x', 80) + "\nあ\n");  // column 80 kept its x
  EXPECT_EQ(screen.cursor, (TextPosition{2, 3}));

  // 78 letters leave exactly columns 79 and 80, so the pair stays whole in row 1.
  Written ending(Repeat('A', 78) + Sjis("あ"));
  EXPECT_EQ(ending.screen.At(1, 79).kind, CellKind::Lead);
  EXPECT_EQ(ending.screen.At(1, 80).kind, CellKind::Trail);
  EXPECT_TRUE(ending.screen.cursorWaiting);
  EXPECT_EQ(ending.screen.cursor, (TextPosition{1, 80}));
}

TEST(ScreenWriter, WritingOverHalfAPairBlanksTheOtherHalf) {
  struct Case {
    const char* name;
    int column;
    std::string bytes;
    std::string text;
  };
  // The two pairs take columns 1 to 4. Writing う at column 2 replaces the trail of あ and the lead
  // of い, so columns 1 and 4 are blanked. Exactly over い, the new lead first blanks the old trail,
  // so writing the new trail does not wipe the lead just written.
  const Case cases[] = {
      {"over the lead", 1, "X", "X い\n"},
      {"over the trail", 2, "X", " Xい\n"},
      {"pair over two halves", 2, Sjis("う"), " う\n"},
      {"exactly over a pair", 3, Sjis("う"), "あう\n"},
  };
  for (const Case& c : cases) {
    Written w(Sjis("あい"));
    w.screen.cursor = {1, c.column};
    WriteText(w.screen, c.bytes);
    EXPECT_EQ(ScreenText(w.screen), c.text) << c.name;
    // No half may stand alone: a column holds a lead exactly when the next one holds a trail.
    for (int column = 1; column < kScreenColumns; ++column) {
      const bool lead = w.screen.At(1, column).kind == CellKind::Lead;
      EXPECT_EQ(lead, w.screen.At(1, column + 1).kind == CellKind::Trail) << c.name << " column " << column;
    }
  }
  Written w(Sjis("あ"));
  SCOPED_TRACE("blanked half");
  w.screen.textColor = 3;
  w.screen.cursor = {1, 2};
  WriteText(w.screen, "X");
  EXPECT_EQ(w.screen.At(1, 1), kBlankCell);  // a blank in white, not in the text colour
}

TEST(ScreenWriter, ScrollsUpOneRowAtRow25) {
  std::string bytes;
  for (int line = 1; line <= 26; ++line) bytes += "line " + std::to_string(line) + "\n";
  Written w(bytes);
  std::string expected;
  for (int line = 3; line <= 26; ++line) expected += "line " + std::to_string(line) + "\n";
  EXPECT_EQ(ScreenText(w.screen), expected);
  EXPECT_EQ(w.screen.cursor, (TextPosition{25, 1}));

  // Eighty letters fill row 25 without scrolling. Only the 81st moves that row up to 24 and starts
  // a new one.
  Written wrapped(Repeat('Z', 81), {25, 1});
  EXPECT_EQ(wrapped.screen.At(24, 80).byte, 'Z');
  EXPECT_EQ(wrapped.screen.At(25, 1).byte, 'Z');
  EXPECT_TRUE(wrapped.screen.At(25, 2).IsBlank());
  EXPECT_EQ(wrapped.screen.cursor, (TextPosition{25, 2}));
}

TEST(ScreenWriter, ScrollingManyTimesKeepsTheScreenInOrder) {
  ScreenModel screen;
  for (int line = 1; line <= 1000; ++line) WriteText(screen, "n" + std::to_string(line) + "\n");
  std::string expected;
  for (int line = 977; line <= 1000; ++line) expected += "n" + std::to_string(line) + "\n";
  EXPECT_EQ(ScreenText(screen), expected);
}

TEST(ScreenWriter, TabWritesBlanksToTheNextStop) {
  struct Case {
    int column;
    bool waiting;
    TextPosition cursor;
    bool waitingAfter;
  };
  // From column 8 the stop is (8 - 1) / 8 * 8 + 9 = 9, and from column 9 it is 17. From 73 on
  // there is no further stop, so blanks run to column 80 and the cursor waits. A tab met while
  // waiting first ends the row, then goes from (2, 1) to (2, 9).
  const Case cases[] = {
      {1, false, {1, 9}, false},   {8, false, {1, 9}, false},  {9, false, {1, 17}, false},
      {72, false, {1, 73}, false}, {73, false, {1, 80}, true}, {79, false, {1, 80}, true},
      {80, true, {2, 9}, false},
  };
  for (const Case& c : cases) {
    ScreenModel screen;
    // A full row of marks shows which cells the tab blanked and that the one before its start was
    // left alone.
    WriteText(screen, Repeat('#', 80));
    screen.cursor = {1, c.column};
    screen.cursorWaiting = c.waiting;
    WriteText(screen, "\t");
    EXPECT_EQ(screen.cursor, c.cursor) << "from column " << c.column;
    EXPECT_EQ(screen.cursorWaiting, c.waitingAfter) << "from column " << c.column;
    if (c.cursor.row == 1) {
      const int end = c.waitingAfter ? kScreenColumns : c.cursor.column - 1;
      for (int column = c.column; column <= end; ++column) {
        EXPECT_TRUE(screen.At(1, column).IsBlank()) << "from " << c.column << " column " << column;
      }
      if (c.column > 1) {
        EXPECT_EQ(screen.At(1, c.column - 1).byte, '#') << "from column " << c.column;
      }
    }
  }
  // The tab starts in column 76 and fills the row, so b wraps to the next one.
  Written next(Repeat('a', 75) + "\tb");
  EXPECT_EQ(ScreenText(next.screen), Repeat('a', 75) + "\nb\n");
}

TEST(ScreenWriter, BellIsCountedAndPrintsNothing) {
  Written w("A\aB\a");
  EXPECT_EQ(ScreenText(w.screen), "AB\n");
  EXPECT_EQ(w.screen.pendingBells, 2);
  EXPECT_EQ(w.screen.cursor, (TextPosition{1, 3}));
}

TEST(ScreenWriter, ControlAndInvalidBytesTakeOneCellAsTheReplacementGlyph) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Only 0x0A ends a line, so CR takes a cell like the rest. The blank after each byte matters for
  // 0x82: it is no valid trail, so the lead stands alone and the blank survives. Four cells in all
  // put the cursor in column 5.
  const Case cases[] = {
      {"NUL", std::string(1, '\0')}, {"CR", "\r"},          {"ESC", "\x1b"},     {"form feed", "\f"},
      {"DEL", "\x7f"},               {"0x80", "\x80"},      {"0xA0", "\xA0"},    {"0xFD", "\xFD"},
      {"0xFF", "\xFF"},              {"lead before blank", "\x82"},
  };
  for (const Case& c : cases) {
    Written w("[" + c.bytes + " ]");
    EXPECT_EQ(ScreenText(w.screen), "[" + kReplacement + " ]\n") << c.name;
    EXPECT_EQ(w.screen.cursor, (TextPosition{1, 5})) << c.name;
  }
  // Only the ESC byte is replaced; the bytes after it are shown as ordinary text.
  Written escape("\x1b[2J\x1b[H");
  EXPECT_EQ(ScreenText(escape.screen), kReplacement + "[2J" + kReplacement + "[H\n");
}

TEST(ScreenWriter, UndecodablePairShowsOneReplacementGlyphOverTwoCells) {
  // The test means something only if this pair has no character, so it stops here otherwise.
  ASSERT_EQ(DecodeSjisPair(0x85, 0x40), 0u);
  Written w("A\x85\x40" "B");
  EXPECT_EQ(ScreenText(w.screen), "A" + kReplacement + "B\n");
  EXPECT_EQ(w.screen.At(1, 2).kind, CellKind::Lead);
  EXPECT_EQ(w.screen.At(1, 3).kind, CellKind::Trail);
  EXPECT_EQ(w.screen.cursor, (TextPosition{1, 5}));
}

TEST(ScreenWriter, EachWriteIsDecodedOnItsOwn) {
  ScreenModel split;
  // 0x82 0xA0 is あ when both bytes arrive in one call. Split over two calls, each byte is a stray
  // with a cell of its own.
  WriteText(split, "\x82");
  WriteText(split, "\xA0");
  EXPECT_EQ(ScreenText(split), kReplacement + kReplacement + "\n");

  Written whole("\x82\xA0");
  EXPECT_EQ(ScreenText(whole.screen), "あ\n");
}

TEST(ScreenWriter, SingleBytesShowAsTheirCharacters) {
  Written w("100\\ \xB1\xB2");
  EXPECT_EQ(ScreenText(w.screen), "100¥ ｱｲ\n");
}

TEST(ScreenWriter, WrittenCellsTakeTheTextColour) {
  ScreenModel screen;
  screen.textColor = 11;  // cyan, reverse
  WriteText(screen, "A\t" + Sjis("あ"));
  const TextAttribute expected{3, true, false};
  // A is in column 1, the tab's blanks in 2 to 8 and the pair in 9 and 10. Blanks from a tab take
  // the text colour, unlike the untouched cell in column 11.
  for (int column : {1, 2, 8, 9, 10}) EXPECT_EQ(screen.At(1, column).attribute, expected) << column;
  EXPECT_EQ(screen.At(1, 11).attribute, TextAttribute{});
}

TEST(ScreenWriter, LeavesTheHeldTextPositionAlone) {
  ScreenModel screen;
  screen.textPosition = {1, 1};
  for (int line = 0; line < 100; ++line) WriteText(screen, "some text that goes on and on\n");
  EXPECT_EQ(screen.textPosition, (TextPosition{1, 1}));
}

}  // namespace
