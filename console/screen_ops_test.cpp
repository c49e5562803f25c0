/*
 * Drives the screen operations on a fresh ScreenModel and checks what they leave behind. Text goes
 * in through WriteText and is read back with ScreenText, while graphics are read back as the set
 * of lit dots. Two positions matter throughout: the held text position, which only the operations
 * change, and the cursor, which printing moves as well. The line tests depend on order, since
 * LineTo starts from the point that MoveTo or an earlier LineTo left.
 */
#include "console/screen_ops.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <utility>

#include "console/screen_text.h"
#include "console/screen_writer.h"

namespace {

using Dots = std::set<std::pair<int, int>>;

// Scans the whole plane, so a stray dot anywhere makes a comparison fail. The set records where
// dots are, not their colours; tests that care about colour ask Dot.
Dots LitDots(const ScreenModel& screen) {
  Dots lit;
  for (int y = 0; y < kPlaneHeight; ++y) {
    for (int x = 0; x < kPlaneWidth; ++x) {
      if (screen.Dot(x, y) != 0) lit.insert({x, y});
    }
  }
  return lit;
}

TEST(ScreenOps, HeldTextPositionIgnoresPrintedText) {
  ScreenModel screen;
  SetTextPosition(screen, 1, 1);
  const std::string wrapping = "a line of text that wraps past column eighty " + std::string(40, '-');
  // Each line is 85 bytes, so 200 of them fill 212 rows and 40 cells and scroll many times. The
  // line end and tab that follow leave the cursor at (25, 9), well away from the held position.
  for (int line = 0; line < 200; ++line) WriteText(screen, wrapping);
  WriteText(screen, "\n\t\a");
  EXPECT_EQ(GetTextPosition(screen), (TextPosition{1, 1}));
  EXPECT_NE(screen.cursor, (TextPosition{1, 1}));
}

TEST(ScreenOps, SetTextPositionBringsCoordinatesOntoTheScreen) {
  struct Case {
    int row, column;
    TextPosition held;
  };
  const Case cases[] = {
      {30, 90, {25, 80}}, {0, -3, {1, 1}}, {25, 80, {25, 80}}, {1, 1, {1, 1}},
      {12, 0, {12, 1}},   {26, 40, {25, 40}}, {-100, 81, {1, 80}},
  };
  for (const Case& c : cases) {
    ScreenModel screen;
    // Set by hand, so the last check shows that SetTextPosition itself clears it.
    screen.cursorWaiting = true;
    SetTextPosition(screen, c.row, c.column);
    EXPECT_EQ(GetTextPosition(screen), c.held) << c.row << "," << c.column;
    EXPECT_EQ(screen.cursor, c.held) << c.row << "," << c.column;
    EXPECT_FALSE(screen.cursorWaiting);
  }
}

TEST(ScreenOps, TextGoesWhereThePositionWasSet) {
  ScreenModel screen;
  SetTextPosition(screen, 3, 78);
  WriteText(screen, "ABCD");
  // A, B and C fill columns 78 to 80 and D wraps to row 4, while the held position stays at column
  // 78.
  EXPECT_EQ(ScreenText(screen), "\n\n" + std::string(77, ' ') + "ABC\nD\n");
  EXPECT_EQ(GetTextPosition(screen), (TextPosition{3, 78}));
}

TEST(ScreenOps, ClearScreenBlanksTextAndGraphicsAndHomesBoth) {
  ScreenModel screen;
  // A colour other than white, so a cell cleared in the current text colour would differ from
  // kBlankCell.
  SetTextColor(screen, 13);
  WriteText(screen, "text\ntext");
  SetTextPosition(screen, 7, 9);
  MoveTo(screen, 0, 0);
  LineTo(screen, 100, 100);
  ClearScreen(screen);
  EXPECT_EQ(ScreenText(screen), "");
  EXPECT_TRUE(LitDots(screen).empty());
  EXPECT_EQ(screen.At(1, 1), kBlankCell);
  EXPECT_EQ(GetTextPosition(screen), (TextPosition{1, 1}));
  EXPECT_EQ(screen.cursor, (TextPosition{1, 1}));
  EXPECT_EQ(screen.textColor, 13);  // the colour stays for later text
}

TEST(ScreenOps, OnlyTheFirstOpenScreenClears) {
  ScreenModel screen;
  WriteText(screen, "before");
  OpenScreen(screen);
  EXPECT_EQ(ScreenText(screen), "");
  WriteText(screen, "after");
  SetTextPosition(screen, 2, 2);
  OpenScreen(screen);
  // Had the second call cleared, the text would be gone and the position back at (1, 1).
  EXPECT_EQ(ScreenText(screen), "after\n");
  EXPECT_EQ(GetTextPosition(screen), (TextPosition{2, 2}));
}

TEST(ScreenOps, SettersReturnThePreviousValue) {
  ScreenModel screen;
  EXPECT_EQ(ShowCursor(screen, 0), 1);
  EXPECT_FALSE(screen.cursorVisible);
  // Any non-zero value shows the cursor and is kept as a plain yes, so the next call returns 1 and
  // not 5.
  EXPECT_EQ(ShowCursor(screen, 5), 0);
  EXPECT_EQ(ShowCursor(screen, 1), 1);

  EXPECT_EQ(SetTextColor(screen, 3), kWhite);
  EXPECT_EQ(SetTextColor(screen, 6), 3);

  EXPECT_EQ(SetLineColor(screen, 1), kWhite);
  EXPECT_EQ(SetLineColor(screen, 4), 1);
}

TEST(ScreenOps, LineToDrawsBresenhamLinesAndMovesThePoint) {
  struct Case {
    const char* name;
    int x0, y0, x1, y1;
    Dots dots;
  };
  // The clipped cases keep just the dots on the plane: from (-2, -2) the first two dots are
  // dropped, and from (638, 398) the last two. The line wholly off the plane lights nothing, yet
  // the current point still moves to its end.
  const Case cases[] = {
      {"single dot", 5, 5, 5, 5, {{5, 5}}},
      {"horizontal leftwards", 3, 1, 0, 1, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
      {"vertical", 2, 0, 2, 3, {{2, 0}, {2, 1}, {2, 2}, {2, 3}}},
      {"shallow", 0, 0, 6, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}}},
      {"steep upwards", 1, 4, 0, 0, {{1, 4}, {1, 3}, {0, 2}, {0, 1}, {0, 0}}},
      {"clipped at the left and top", -2, -2, 1, 1, {{0, 0}, {1, 1}}},
      {"clipped at the bottom right", 638, 398, 641, 401, {{638, 398}, {639, 399}}},
      {"wholly off the plane", -10, 5, -1, 50, {}},
  };
  for (const Case& c : cases) {
    ScreenModel screen;
    SetLineColor(screen, 1);
    MoveTo(screen, c.x0, c.y0);
    LineTo(screen, c.x1, c.y1);
    EXPECT_EQ(LitDots(screen), c.dots) << c.name;
    EXPECT_EQ(screen.pointX, c.x1) << c.name;
    EXPECT_EQ(screen.pointY, c.y1) << c.name;
  }
}

TEST(ScreenOps, LinesTakeTheLineColourAndColourZeroErases) {
  ScreenModel screen;
  SetLineColor(screen, 6);
  MoveTo(screen, 0, 10);
  LineTo(screen, 9, 10);
  EXPECT_EQ(screen.Dot(4, 10), 6);
  SetLineColor(screen, 0);
  // Starts at column 2, so only dots 0 and 1 of the first line remain lit.
  MoveTo(screen, 2, 10);
  LineTo(screen, 9, 10);
  EXPECT_EQ(LitDots(screen), (Dots{{0, 10}, {1, 10}}));
}

TEST(ScreenOps, DrawBoxOutlinesTheRectangleOfEitherCornerPair) {
  Dots outline;
  for (int x = 2; x <= 6; ++x) outline.insert({{x, 3}, {x, 5}});
  // Rows 3 and 5 already hold the corners, so the sides add only row 4. The dots between them must
  // stay unlit.
  outline.insert({{2, 4}, {6, 4}});
  // The first two cases swap the same corners; the third names the other diagonal.
  for (auto [x1, y1, x2, y2] : {std::tuple{2, 3, 6, 5}, {6, 5, 2, 3}, {2, 5, 6, 3}}) {
    ScreenModel screen;
    SetLineColor(screen, 1);
    MoveTo(screen, 100, 200);
    DrawBox(screen, x1, y1, x2, y2);
    EXPECT_EQ(LitDots(screen), outline) << x1 << "," << y1 << " " << x2 << "," << y2;
    EXPECT_EQ(screen.pointX, 100);
    EXPECT_EQ(screen.pointY, 200);
  }
}

}  // namespace
