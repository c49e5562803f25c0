/*
 * Feeds the presenter's bytes to a simulated terminal and checks what it then shows: glyphs,
 * colours, cursor and bells. A test builds a screen with the console operations, lets Showing draw
 * it as a first frame over old text, and for a diff feeds what Next returns to that same terminal.
 * First and Next read caps_ when they are called, so a test that changes a capability must do so
 * before the call it is meant for. The expected result comes from the screen model or, on random
 * screens, from a whole frame drawn on a second terminal.
 */
#include "console/presenter.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <regex>
#include <string>

#include "console/screen_ops.h"
#include "console/screen_text.h"
#include "console/screen_writer.h"
#include "console/sjis.h"
#include "console/test_terminal.h"

namespace {

// UTF-8 for U+FFFD, the value of kReplacementGlyph, in the form in which the terminal's cells hold
// glyphs.
const std::string kReplacement = "\xEF\xBF\xBD";

class PresenterTest : public ::testing::Test {
 protected:
  std::string First(const ScreenModel& now) const {
    std::string out;
    PresentFirstFrame(now, caps_, charset_, out);
    return out;
  }
  std::string Next(const ScreenModel& shown, const ScreenModel& now) const {
    std::string out;
    PresentFrame(shown, now, caps_, charset_, out);
    return out;
  }
  // A terminal with some earlier text on it, then the first frame.
  TestTerminal Showing(const ScreenModel& screen, int ambiguousWidth = 1) const {
    TestTerminal terminal(ambiguousWidth);
    // With text already there and the cursor off the first cell, a first frame that did not clear,
    // or that counted on starting at the top left, would show in the comparison.
    terminal.Feed("old shell output\r\n$ ");
    terminal.Feed(First(screen));
    return terminal;
  }

  // googletest builds a new fixture for each test, so a capability changed in one test is back at
  // its default in the next.
  TerminalCaps caps_ = TestCaps();
  OutputCharset charset_;
};

std::string Repeat(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

// Draws in the default white from the given position; the cursor stays behind the last character,
// which is where a frame of this screen must leave the terminal's cursor.
ScreenModel ScreenWith(const std::string& bytes, TextPosition at = {1, 1}) {
  ScreenModel screen;
  SetTextPosition(screen, at.row, at.column);
  WriteText(screen, bytes);
  return screen;
}

TEST_F(PresenterTest, FirstFrameClearsAndDrawsTheWholeScreen) {
  ScreenModel screen = ScreenWith("first row\n\tafter a tab\n" + Sjis("表示　全角") + "\\100");
  // Six letters from column 75 fill columns 75 to 80 of the last row, so the bottom right cell is
  // written too and the screen must not scroll.
  SetTextPosition(screen, 25, 75);
  WriteText(screen, "bottom");
  const std::string out = First(screen);
  // rfind with position 0 can match only at the very start: the output must begin with sgr0 and go
  // straight on with clear.
  EXPECT_EQ(out.rfind(caps_.sgr0 + caps_.clear, 0), 0u);
  TestTerminal terminal = Showing(screen);
  EXPECT_EQ(terminal.Text(), ScreenText(screen));
  EXPECT_EQ(terminal.Unknown(), "");
}

// cup and setaf are kept as terminfo gives them: their delays go only once
// they are expanded.
TEST_F(PresenterTest, DelaysOfMovesAndColoursAreNotSentAsText) {
  // One delay stands behind its capability and the other in front, the second with the slash that
  // marks mandatory padding in terminfo, so both places and both forms are covered.
  caps_.cup += "$<5>";
  caps_.setaf = "$<2/>" + caps_.setaf;
  caps_.padding = PaddingRule{false, 100, '\0'};  // 1000 baud with flow control
  ScreenModel screen = ScreenWith("one");
  SetTextColor(screen, 2);
  SetTextPosition(screen, 9, 9);
  WriteText(screen, "two");
  const std::string out = First(screen);
  EXPECT_EQ(out.find("$<"), std::string::npos) << out;
  TestTerminal terminal = Showing(screen);
  EXPECT_EQ(terminal.Text(), ScreenText(screen));
  EXPECT_EQ(terminal.At(9, 9).foreground, 2);
  EXPECT_EQ(terminal.Unknown(), "");
}

// Not even a cursor move or an attribute reset may be sent when the two screens are equal.
TEST_F(PresenterTest, UnchangedFrameWritesNothing) {
  const ScreenModel screen = ScreenWith("same text");
  EXPECT_EQ(Next(screen, screen), "");
}

TEST_F(PresenterTest, OnlyChangedCellsAreRedrawn) {
  ScreenModel shown;
  for (int row = 1; row <= kScreenRows; ++row) {
    SetTextPosition(shown, row, 1);
    // The filling is lower case, so a capital X or Y in the output can only come from the change.
    // Eighty characters end in column 80 with the cursor waiting, so row 25 does not scroll.
    WriteText(shown, std::string(80, static_cast<char>('a' + row % 26)));
  }
  ScreenModel now = shown;
  SetTextPosition(now, 12, 40);
  WriteText(now, "XY");
  SetTextPosition(now, 12, 40);  // cursor back where it was drawn from

  const std::string out = Next(shown, now);
  EXPECT_NE(out.find("XY"), std::string::npos);
  // Redrawing just this one row would take 80 bytes for its characters alone, so the limit fails
  // as soon as unchanged cells are sent along.
  EXPECT_LT(out.size(), 30u) << out;  // a move, a colour and two characters

  TestTerminal terminal = Showing(shown);
  terminal.Feed(out);
  EXPECT_EQ(terminal.Text(), ScreenText(now));
  EXPECT_EQ(terminal.Cursor(), (TextPosition{12, 40}));
}

TEST_F(PresenterTest, FrameDoesNotRelyOnWhereTheTerminalCursorWas) {
  const ScreenModel shown = ScreenWith("line one\nline two");
  ScreenModel now = shown;
  SetTextPosition(now, 1, 1);
  WriteText(now, "L");
  SetTextPosition(now, 2, 6);
  WriteText(now, "2");
  TestTerminal terminal = Showing(shown);
  // A diff that began with a move relative to the old cursor would now draw in row 20. The typed
  // word itself survives, because row 20 is the same in both screens and the diff does not touch
  // it.
  terminal.Feed("\x1b[20;1Htyped");  // the terminal's cursor is elsewhere now
  terminal.Feed(Next(shown, now));
  EXPECT_EQ(terminal.Row(1), "Line one");
  EXPECT_EQ(terminal.Row(2), "line 2wo");
  EXPECT_EQ(terminal.Row(20), "typed");
}

TEST_F(PresenterTest, ScrolledScreenIsRedrawnRowByRow) {
  ScreenModel shown;
  for (int line = 1; line <= 24; ++line) WriteText(shown, "entry number " + std::to_string(line * 1000) + "\n");
  ScreenModel now = shown;
  // The cursor stands in row 25 after 24 lines, so both newlines scroll and the entries move up
  // two rows. Row 23 goes from "entry number 23000" to "short", which also checks that the tail of
  // a longer old line is erased.
  WriteText(now, "short\n");
  WriteText(now, "x\n");
  TestTerminal terminal = Showing(shown);
  terminal.Feed(Next(shown, now));
  EXPECT_EQ(terminal.Text(), ScreenText(now));
  EXPECT_EQ(terminal.Cursor(), now.cursor);
}

TEST_F(PresenterTest, ColoursMapToAnsiWithReverseAndBlink) {
  struct Case {
    int colourNumber;
    int ansi;
    bool reverse;
    bool blink;
  };
  // ANSI swaps the red and blue bits of the screen's order: 1 becomes 4, 3 becomes 6, while 2 and
  // 5 stay. Number 30 is 30 % 8 = 6, yellow, ANSI 3, and from 24 up it is both reverse and
  // blinking.
  const Case cases[] = {
      {0, 0, false, false}, {1, 4, false, false}, {2, 2, false, false}, {3, 6, false, false},
      {4, 1, false, false}, {5, 5, false, false}, {6, 3, false, false}, {7, 7, false, false},
      {9, 4, true, false},  {19, 6, false, true}, {30, 3, true, true},
  };
  ScreenModel screen;
  for (const Case& c : cases) {
    SetTextColor(screen, c.colourNumber);
    WriteText(screen, "#");
  }
  TestTerminal terminal = Showing(screen);
  int column = 1;
  for (const Case& c : cases) {
    const TestTerminal::Cell& cell = terminal.At(1, column++);
    EXPECT_EQ(cell.glyph, "#");
    EXPECT_EQ(cell.foreground, c.ansi) << "colour number " << c.colourNumber;
    EXPECT_EQ(cell.reverse, c.reverse) << "colour number " << c.colourNumber;
    EXPECT_EQ(cell.blink, c.blink) << "colour number " << c.colourNumber;
  }
  // The frame leaves the cursor behind the eleven signs, so the z lands in column 12; -1 there
  // means that no colour was set.
  terminal.Feed("z");  // attributes are off after a frame
  EXPECT_EQ(terminal.At(1, 1 + static_cast<int>(std::size(cases))).foreground, -1);
}

TEST_F(PresenterTest, ChangedColourAloneIsRedrawn) {
  const ScreenModel shown = ScreenWith("ok");
  // Built anew rather than copied, yet with the same bytes and cursor, so the two screens differ
  // in the colour of the cells and of the text to come.
  ScreenModel now;
  SetTextColor(now, 2);
  WriteText(now, "ok");
  TestTerminal terminal = Showing(shown);
  terminal.Feed(Next(shown, now));
  EXPECT_EQ(terminal.At(1, 1).foreground, 2);
  EXPECT_EQ(terminal.At(1, 2).foreground, 2);
}

TEST_F(PresenterTest, CursorPositionAndVisibilityFollowTheScreen) {
  ScreenModel screen = ScreenWith(std::string(80, '='));  // cursor waits after column 80
  TestTerminal terminal = Showing(screen);
  // The waiting position has no column of its own on a terminal: the cursor must stay in column 80
  // of row 1 and not go to row 2.
  EXPECT_EQ(terminal.Cursor(), (TextPosition{1, 80}));
  EXPECT_TRUE(terminal.CursorVisible());

  ScreenModel hidden = screen;
  ShowCursor(hidden, 0);
  SetTextPosition(hidden, 7, 3);
  terminal.Feed(Next(screen, hidden));
  EXPECT_FALSE(terminal.CursorVisible());
  EXPECT_EQ(terminal.Cursor(), (TextPosition{7, 3}));

  ScreenModel shownAgain = hidden;
  ShowCursor(shownAgain, 1);
  const std::string out = Next(hidden, shownAgain);
  EXPECT_EQ(out, caps_.cnorm);  // nothing else changed

  TestTerminal fresh;
  fresh.Feed(caps_.civis);
  fresh.Feed(First(screen));  // the first frame says it either way
  EXPECT_TRUE(fresh.CursorVisible());
}

TEST_F(PresenterTest, PendingBellsAreSounded) {
  const ScreenModel quiet;
  // Bells are limited per frame: one and two come through as written, fifty are heard as three.
  for (auto [written, sounded] : {std::pair{1, 1}, {2, 2}, {50, 3}}) {
    ScreenModel now;
    WriteText(now, std::string(static_cast<size_t>(written), '\a'));
    TestTerminal terminal = Showing(quiet);
    terminal.Feed(Next(quiet, now));
    EXPECT_EQ(terminal.Bells(), sounded) << written;
  }
}

// A terminal set up for Japanese draws ambiguous characters two columns
// wide, others one: what follows them must land in its column on both.
TEST_F(PresenterTest, AmbiguousGlyphsAreFollowedByAnExplicitMove) {
  struct Case {
    const char* name;
    std::string bytes;
    int nextColumn;  // where "AB" must start
  };
  // A double-byte character fills two cells even when it decodes to nothing, so AB starts in
  // column 3, and behind two of them in column 5; a control byte fills one. The literals are split
  // before AB because A and B are hex digits and would be read into the escape.
  const Case cases[] = {
      {"two-cell symbol", Sjis("■") + "AB", 3},
      {"Greek letter", Sjis("α") + "AB", 3},
      {"control byte", "\x01" "AB", 2},
      {"undecodable pair", "\xEB\x40" "AB", 3},
      {"kanji then symbol", Sjis("表※") + "AB", 5},
  };
  for (const Case& c : cases) {
    const ScreenModel screen = ScreenWith(c.bytes);
    for (int width : {1, 2}) {
      TestTerminal terminal = Showing(screen, width);
      // Without the move a one-column terminal would put A in column 2 after the square, and a
      // two-column one would put it in column 3 after the control byte's replacement glyph.
      EXPECT_EQ(terminal.At(1, c.nextColumn).glyph, "A") << c.name << ", width " << width;
      EXPECT_EQ(terminal.At(1, c.nextColumn + 1).glyph, "B") << c.name << ", width " << width;
    }
  }
}

// Two columns wide, it would wrap to the next row, or scroll the screen.
TEST_F(PresenterTest, AmbiguousGlyphInTheLastColumnIsANarrowLookAlike) {
  ScreenModel screen = ScreenWith("top");
  SetLineColor(screen, 2);
  DrawBox(screen, 600, 360, 639, 399);  // columns 76 to 80, rows 23 to 25
  SetTextPosition(screen, 25, 80);
  WriteText(screen, "\x01");
  for (int width : {1, 2}) {
    TestTerminal terminal = Showing(screen, width);
    // A scroll would have carried "top" out of row 1. In column 80 the box's upper corner turns
    // into a plus and its side into a bar; in row 25 the control byte covers the lower corner, so
    // its question mark shows.
    EXPECT_EQ(terminal.Row(1), "top") << "width " << width;
    EXPECT_EQ(terminal.At(23, 80).glyph, "+") << "width " << width;
    EXPECT_EQ(terminal.At(24, 80).glyph, "|") << "width " << width;
    EXPECT_EQ(terminal.At(25, 80).glyph, "?") << "width " << width;
  }
}

TEST_F(PresenterTest, TwoCellReplacementBlanksItsSecondCellFirst) {
  const ScreenModel shown = ScreenWith("XYZ");
  const ScreenModel now = ScreenWith("\xEB\x40Z");
  for (int width : {1, 2}) {
    TestTerminal terminal = Showing(shown, width);
    terminal.Feed(Next(shown, now));
    EXPECT_EQ(terminal.At(1, 1).glyph, kReplacement) << "width " << width;
    // The glyph covers one column on the narrow terminal, where the old Y would remain if the
    // second cell were not blanked. On the wide one that cell is the glyph's right half and holds
    // an empty string.
    EXPECT_EQ(terminal.At(1, 2).glyph, width == 1 ? " " : "") << "width " << width;
    EXPECT_EQ(terminal.At(1, 3).glyph, "Z") << "width " << width;
  }
}

TEST_F(PresenterTest, PlainlyWideAndNarrowTextNeedsNoMoves) {
  const ScreenModel screen = ScreenWith(Sjis("合計　￥") + "1,234" + Sjis("円ｱｲ"));
  // The text must appear in one unbroken piece: a cursor move or colour change between two of its
  // characters would make the search fail.
  EXPECT_NE(First(screen).find("合計　￥1,234円ｱｲ"), std::string::npos);
}

TEST_F(PresenterTest, CharsetWithoutACharacterShowsQuestionMarkInItsCells) {
  OutputCharset latin1 = OutputCharset::ForCodeset("ISO-8859-1");
  if (latin1.IsUtf8()) GTEST_SKIP() << "iconv has no ISO-8859-1";
  const ScreenModel shown = ScreenWith("abcd");
  const ScreenModel now = ScreenWith(Sjis("表") + "Zd");
  std::string out;
  // Called directly because Next uses the fixture's UTF-8 charset. The kanji held columns 1 and 2,
  // so the question mark needs a blank behind it to remove the old b and keep Z in column 3.
  PresentFrame(shown, now, caps_, latin1, out);
  TestTerminal terminal = Showing(shown);
  terminal.Feed(out);
  EXPECT_EQ(terminal.Row(1), "? Zd");
}

TEST_F(PresenterTest, GraphicsShowAsLineCharactersInBlankCells) {
  ScreenModel screen;
  SetLineColor(screen, 1);
  DrawBox(screen, 0, 0, 80, 40);  // columns 1 to 11, rows 1 to 3
  SetTextPosition(screen, 2, 3);
  WriteText(screen, "text");
  SetTextColor(screen, 8);
  SetTextPosition(screen, 3, 5);
  WriteText(screen, " ");  // a reverse-video blank covers the line

  TestTerminal terminal = Showing(screen);
  // The glyph follows the dots' place in the cell: y 0 is the top dot row, hence the upper bar,
  // and y 40 is dot row 8 of row 3, hence the middle line. x 80 is the left dot column of column
  // 11.
  EXPECT_EQ(terminal.Row(1), "┌" + Repeat("▔", 9) + "┐");
  EXPECT_EQ(terminal.Row(2), "▏ text    ▏");
  EXPECT_EQ(terminal.Row(3), "└" + Repeat("─", 3) + " " + Repeat("─", 5) + "┘");
  EXPECT_TRUE(terminal.At(3, 5).reverse);
  EXPECT_EQ(terminal.At(1, 1).foreground, 4);  // line colour 1 is blue
  EXPECT_EQ(terminal.At(2, 3).foreground, 7);

  ScreenModel cleared = screen;
  ClearScreen(cleared);
  // Row 1 holds blank text before and after; just the dots under it have gone out, and the diff
  // must still erase the line characters.
  terminal.Feed(Next(screen, cleared));
  EXPECT_EQ(terminal.Text(), "");
}

TEST_F(PresenterTest, ChangedGraphicsAloneAreRedrawn) {
  ScreenModel shown;
  SetLineColor(shown, 1);
  MoveTo(shown, 0, 8);
  LineTo(shown, 39, 8);
  ScreenModel now = shown;
  // The copy carries the current point (39, 8) along, so the line goes on downwards from there. No
  // text cell differs: the dash in column 5 must become a corner because of the dots alone.
  LineTo(now, 39, 100);
  TestTerminal terminal = Showing(shown);
  terminal.Feed(Next(shown, now));
  EXPECT_EQ(terminal.Row(1), "────┐");
  EXPECT_EQ(terminal.Row(3), "    ▕");  // the line runs in the cell's right dot column
}

TEST_F(PresenterTest, BottomRightCellIsLeftAloneWhereWritingItWouldScroll) {
  const ScreenModel screen = ScreenWith("top", {1, 1});
  ScreenModel now = screen;
  SetTextPosition(now, 25, 78);
  WriteText(now, "xyz");
  // Without xenl a terminal wraps as soon as column 80 is written, which in row 25 scrolls the
  // screen, so z is left out. With it the wrap waits for the next character and z can be drawn.
  caps_.xenl = false;
  EXPECT_EQ(First(now).find('z'), std::string::npos);
  caps_.xenl = true;
  TestTerminal terminal = Showing(now);
  EXPECT_EQ(terminal.Row(25), std::string(77, ' ') + "xyz");
  EXPECT_EQ(terminal.Row(1), "top");
}

// Random screens of every kind of cell the console can hold: narrow, wide
// and ambiguous characters, control and stray bytes, colours, reverse
// bars, graphics lines under blanks, a scroll now and then.
class RandomScreens {
 public:
  // The seed repeats a failing case within one build. The distribution's algorithm and the order
  // in which arguments are evaluated are left to the implementation, so another compiler may make
  // other screens from the same seed.
  explicit RandomScreens(unsigned seed) : random_(seed) {}

  ScreenModel Screen() {
    ScreenModel screen;
    Change(screen, 1 + Below(40));
    return screen;
  }

  // A few operations more: a frame as a program makes the next one.
  void Change(ScreenModel& screen, int operations) {
    for (int i = 0; i < operations; ++i) {
      // Three of the eight values go to graphics and the cursor's visibility, the other five to
      // text. Colour numbers 0 to 31 reach each mix of reverse and blink.
      switch (Below(8)) {
        case 0:
          SetLineColor(screen, Below(8));
          MoveTo(screen, Below(kPlaneWidth), Below(kPlaneHeight));
          LineTo(screen, Below(kPlaneWidth), Below(kPlaneHeight));
          break;
        case 1:
          SetLineColor(screen, Below(8));
          DrawBox(screen, Below(kPlaneWidth), Below(kPlaneHeight), Below(kPlaneWidth), Below(kPlaneHeight));
          break;
        case 2:
          ShowCursor(screen, Below(2));
          break;
        default:
          SetTextColor(screen, Below(32));
          SetTextPosition(screen, 1 + Below(kScreenRows), 1 + Below(kScreenColumns));
          WriteText(screen, Text());
      }
    }
    // Moves the cursor away from the end of the last text, so that frames must also place it where
    // nothing was just drawn.
    SetTextPosition(screen, 1 + Below(kScreenRows), 1 + Below(kScreenColumns));
  }

 private:
  // Gives 0 to bound - 1; bound must be at least 1, as the distribution needs a range that is not
  // empty.
  int Below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random_); }

  std::string Text() {
    // The pieces are joined at random, so the lone lead byte 81 can meet any of the others as its
    // next byte, and a newline low on the screen can scroll it.
    static const std::string pieces[] = {
        "a",          "Zq",        " ",          "   ",        Sjis("表"),   Sjis("　"),     Sjis("ｱ"),
        Sjis("■"),    Sjis("α"),   Sjis("※"),    Sjis("─┼"),   "\x01",       "\xEB\x40",     "\x81",
        "\t",         "\\1,234",  "~",          "\n",         Sjis("合計"),
    };
    std::string text;
    for (int count = 1 + Below(12); count > 0; --count) text += pieces[Below(std::size(pieces))];
    return text;
  }

  std::mt19937 random_;
};

// A terminal draws ambiguous characters one or two columns wide, and the
// presenter is told which, or not. Told or not, a frame drawn as a
// difference leaves the terminal as a whole frame drawn without knowing the
// width would, the safe way; also where it cannot clear to the end of a
// line. Told two columns, the bytes are those of not knowing.
TEST_F(PresenterTest, DiffFramesShowWhatWholeFramesShowOnRandomScreens) {
  struct Setting {
    int terminalWidth;
    AmbiguousWidth told;
  };
  const Setting settings[] = {
      {1, AmbiguousWidth::Unknown}, {2, AmbiguousWidth::Unknown}, {1, AmbiguousWidth::One}, {2, AmbiguousWidth::Two}};
  for (const bool clearsLines : {true, false}) {
    TerminalCaps unknown = TestCaps();
    unknown.el = clearsLines ? TestCaps().el : "";
    for (const Setting& setting : settings) {
      TerminalCaps told = unknown;
      told.ambiguousWidth = setting.told;
      int failures = 0;
      for (unsigned seed = 1; seed <= 300 && failures < 3; ++seed) {
        RandomScreens random(seed);
        const ScreenModel shown = random.Screen();
        // Every fourth seed pairs two unrelated screens; the others change the shown one by one to
        // five operations. Seed 7 gives 1 + 7 % 5 = 3 operations, seed 8 a new screen.
        ScreenModel now = seed % 4 == 0 ? random.Screen() : shown;
        if (seed % 4 != 0) random.Change(now, 1 + static_cast<int>(seed % 5));
        // The order matters, since Showing and Next read caps_ when called: the diffed terminal
        // gets both its frames under the told width, the reference its whole frame under the
        // unknown one.
        caps_ = told;
        TestTerminal diffed = Showing(shown, setting.terminalWidth);
        const std::string diff = Next(shown, now);
        diffed.Feed(diff);
        caps_ = unknown;
        const TestTerminal whole = Showing(now, setting.terminalWidth);
        const std::string difference = diffed.DifferenceFrom(whole);
        const std::string where = "width " + std::to_string(setting.terminalWidth) + " told " +
                                  std::to_string(static_cast<int>(setting.told)) +
                                  (clearsLines ? "" : " without el") + ", seed " + std::to_string(seed);
        EXPECT_TRUE(difference.empty()) << where << ": " << difference;
        EXPECT_EQ(diffed.Unknown(), "") << where;
        if (setting.told == AmbiguousWidth::Two) {
          // caps_ is the unknown one again by now, so this call makes the diff a second time
          // without the width and compares it with the one made while told.
          EXPECT_EQ(diff, Next(shown, now)) << where;
          caps_ = told;
          const std::string first = First(now);
          caps_ = unknown;
          EXPECT_EQ(first, First(now)) << where;
        }
        if (!difference.empty()) ++failures;
      }
    }
  }
}

// Where the terminal draws them one column wide, a changed label between
// line characters is written alone, and a screen of them needs few moves.
TEST_F(PresenterTest, TerminalOfOneColumnAmbiguousGlyphsGetsOnlyWhatChanged) {
  ScreenModel shown;
  SetLineColor(shown, 1);
  for (int y = 0; y < 400; y += 32) {
    MoveTo(shown, 0, y);
    LineTo(shown, 639, y);
  }
  for (int x = 0; x < 640; x += 48) {
    MoveTo(shown, x, 0);
    LineTo(shown, x, 399);
  }
  // Row 4 lies between the horizontal lines at y 32 (row 3) and y 64 (row 5), so beside the label
  // it has just vertical lines, one every six columns. Both labels fill columns 42 to 47, so the
  // rest of the row stays as it was.
  SetTextPosition(shown, 4, 42);
  WriteText(shown, Sjis("ＮＴＴ") + "    ");
  ScreenModel now = shown;
  SetTextPosition(now, 4, 42);
  WriteText(now, Sjis("新電電"));
  std::string first[2], diff[2];
  for (const AmbiguousWidth told : {AmbiguousWidth::Unknown, AmbiguousWidth::One}) {
    // Index 0 holds the bytes made without knowing the width, index 1 those made when told one
    // column.
    const int one = told == AmbiguousWidth::One;
    caps_.ambiguousWidth = told;
    first[one] = First(shown);
    diff[one] = Next(shown, now);
    TestTerminal terminal = Showing(shown, 1);
    terminal.Feed(diff[one]);
    EXPECT_EQ(terminal.Row(4), Showing(now, 1).Row(4)) << one;
  }
  EXPECT_GT(diff[0].size(), 100u) << "not knowing, the whole row";
  // The three characters take nine bytes in UTF-8, which leaves 21 for the moves, the colour and
  // the reset.
  EXPECT_LE(diff[1].size(), 30u) << diff[1];  // a move, a colour and three characters
  // In whole numbers: the told frame must be shorter than two thirds of the other.
  EXPECT_LT(first[1].size() * 3, first[0].size() * 2) << first[1];
  // At most one cup a row (and one for the cursor): moves along it are short.
  const std::regex cup("\x1b\\[[0-9]+;[0-9]+H");
  const auto cups = std::distance(std::sregex_iterator(first[1].begin(), first[1].end(), cup), std::sregex_iterator());
  EXPECT_LE(cups, kScreenRows + 1);
}

}  // namespace
