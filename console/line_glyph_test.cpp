/*
 * Checks the glyph chosen for a text cell by drawing real lines and boxes into a fresh screen and
 * asking for single cells. Drawing goes through the screen operations, so the line colour must be
 * set before the first stroke. The cases cover a framed table, one stroke at varied offsets in a
 * cell, the crossings, and cells that must stay empty.
 */
#include "console/line_glyph.h"

#include <gtest/gtest.h>

#include <string>

#include "console/screen_ops.h"
#include "console/sjis.h"

namespace {

// Glyph 0 becomes an empty string, so the case tables can write "" for a cell that shows nothing.
std::string GlyphAt(const ScreenModel& screen, int row, int column) {
  std::string text;
  const char32_t glyph = CellLineGlyph(screen, row, column).glyph;
  if (glyph != 0) AppendUtf8(text, glyph);
  return text;
}

void Line(ScreenModel& screen, int x1, int y1, int x2, int y2) {
  MoveTo(screen, x1, y1);
  LineTo(screen, x2, y2);
}

// Two stacked boxes with a left line reaching below them and a divider, as a
// table header is framed: x 0 to 512 (columns 1 to 65), y 0, 40 and 70
// (rows 1, 3 and 5).
TEST(LineGlyph, StackedBoxesGiveCornersJunctionsAndEdges) {
  ScreenModel screen;
  SetLineColor(screen, 1);
  DrawBox(screen, 0, 0, 512, 40);
  DrawBox(screen, 0, 40, 512, 70);
  Line(screen, 0, 0, 0, 72);
  Line(screen, 36, 0, 36, 70);
  struct Case {
    int row, column;
    const char* glyph;
  };
  // The left line runs on to y = 72, two dots past the box bottom at 70, so cell (5, 1) has a down
  // arm and gives "├" instead of "└". x = 512 is dot column 0 of column 65, hence "▏" there.
  const Case cases[] = {
      {1, 1, "┌"},  {1, 2, "▔"},  {1, 5, "┬"}, {1, 64, "▔"}, {1, 65, "┐"}, {1, 66, ""},
      {2, 1, "▏"},  {2, 2, ""},   {2, 5, "│"}, {2, 65, "▏"},
      {3, 1, "├"},  {3, 2, "─"},  {3, 5, "┼"}, {3, 65, "┤"},
      {4, 1, "▏"},  {4, 5, "│"},  {4, 65, "▏"},
      {5, 1, "├"},  {5, 2, "─"},  {5, 5, "┴"}, {5, 65, "┘"},
      {6, 1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(GlyphAt(screen, c.row, c.column), c.glyph) << c.row << "," << c.column;
  EXPECT_EQ(CellLineGlyph(screen, 3, 5).colour, 1);
}

TEST(LineGlyph, LoneStrokeShowsWhereItRunsInTheCell) {
  struct Case {
    bool horizontal;
    int offset;  // dot row or column inside cell (3, 3)
    const char* glyph;
  };
  // Offsets sit on both sides of each limit: rows 2 and 3, 12 and 13; columns 1 and 2, 5 and 6.
  const Case cases[] = {
      {true, 0, "▔"},  {true, 2, "▔"},  {true, 3, "─"},  {true, 8, "─"},  {true, 12, "─"},
      {true, 13, "▁"}, {true, 15, "▁"}, {false, 0, "▏"}, {false, 1, "▏"}, {false, 2, "│"},
      {false, 4, "│"}, {false, 5, "│"}, {false, 6, "▕"}, {false, 7, "▕"},
  };
  const int left = 2 * kCellWidth, top = 2 * kCellHeight;
  for (const Case& c : cases) {
    ScreenModel screen;
    SetLineColor(screen, 6);
    if (c.horizontal) {
      Line(screen, left - 20, top + c.offset, left + 30, top + c.offset);
    } else {
      Line(screen, left + c.offset, top - 40, left + c.offset, top + 50);
    }
    EXPECT_EQ(GlyphAt(screen, 3, 3), c.glyph) << (c.horizontal ? "row " : "column ") << c.offset;
    EXPECT_EQ(CellLineGlyph(screen, 3, 3).colour, 6);
  }
}

TEST(LineGlyph, CrossingArmsPickTheJunction) {
  struct Case {
    int x1, y1, x2, y2;  // horizontal line, through cell (3, 3) at y = 40
    int vx1, vy1, vx2, vy2;  // vertical line at x = 20
    const char* glyph;
  };
  // A line that starts or ends at (20, 40) leaves out the arm beyond it. Starting the horizontal
  // at x = 20 drops left: right 2 + up 4 + down 8 = 14, which is "├".
  const Case cases[] = {
      {0, 40, 100, 40, 20, 0, 20, 100, "┼"}, {20, 40, 100, 40, 20, 0, 20, 100, "├"},
      {0, 40, 20, 40, 20, 0, 20, 100, "┤"},  {0, 40, 100, 40, 20, 40, 20, 100, "┬"},
      {0, 40, 100, 40, 20, 0, 20, 40, "┴"},  {20, 40, 100, 40, 20, 40, 20, 100, "┌"},
      {0, 40, 20, 40, 20, 40, 20, 100, "┐"}, {20, 40, 100, 40, 20, 0, 20, 40, "└"},
      {0, 40, 20, 40, 20, 0, 20, 40, "┘"},
  };
  for (const Case& c : cases) {
    ScreenModel screen;
    SetLineColor(screen, 2);
    Line(screen, c.x1, c.y1, c.x2, c.y2);
    Line(screen, c.vx1, c.vy1, c.vx2, c.vy2);
    EXPECT_EQ(GlyphAt(screen, 3, 3), c.glyph) << c.glyph;
  }
}

TEST(LineGlyph, NoCharacterWithoutAStroke) {
  ScreenModel empty;
  EXPECT_EQ(CellLineGlyph(empty, 1, 1), LineGlyph{});

  ScreenModel dot;
  dot.SetDot(3, 3, 1);
  EXPECT_EQ(CellLineGlyph(dot, 1, 1), LineGlyph{});

  // Dots 0 to 7 lie in the first cell and 8 to 15 in the second, but each touches the next only at
  // a corner, so neither cell has a stroke.
  ScreenModel diagonal;
  SetLineColor(diagonal, 1);
  Line(diagonal, 0, 0, 15, 15);
  EXPECT_EQ(CellLineGlyph(diagonal, 1, 1), LineGlyph{});
  EXPECT_EQ(CellLineGlyph(diagonal, 1, 2), LineGlyph{});

  // Colour 0 over the same dots unlights them, so no stroke may remain.
  ScreenModel erased;
  SetLineColor(erased, 1);
  Line(erased, 0, 8, 100, 8);
  SetLineColor(erased, 0);
  Line(erased, 0, 8, 100, 8);
  EXPECT_EQ(CellLineGlyph(erased, 1, 3), LineGlyph{});
}

}  // namespace
