/*
 * Tests rows from the bottom up and stops at the first with a character, a reverse cell or a line
 * glyph.
 */
#include "console/screen_extent.h"

#include "console/line_glyph.h"

namespace {

bool RowShowsAnything(const ScreenModel& screen, int row) {
  for (int column = 1; column <= kScreenColumns; ++column) {
    const Cell& cell = screen.At(row, column);
    if (!cell.IsBlank() || cell.attribute.reverse) return true;
    // Glyphs are worked out just when dots may be lit.
    if (screen.MayHaveLitDots() && CellLineGlyph(screen, row, column).glyph != 0) return true;
  }
  return false;
}

}  // namespace

int LastRowShown(const ScreenModel& screen) {
  int row = kScreenRows;
  while (row > 0 && !RowShowsAnything(screen, row)) --row;
  return row;
}
