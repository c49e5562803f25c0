// Text form of the screen, row by row from row 1. A pair that CP932 cannot
// decode gives one U+FFFD for its two cells.
#include "console/screen_text.h"

#include "console/sjis.h"

namespace {

bool RowIsBlank(const ScreenModel& screen, int row) {
  for (int column = 1; column <= kScreenColumns; ++column) {
    if (!screen.At(row, column).IsBlank()) return false;
  }
  return true;
}

void AppendRow(const ScreenModel& screen, int row, std::string& text) {
  const size_t start = text.size();
  for (int column = 1; column <= kScreenColumns; ++column) {
    const Cell& cell = screen.At(row, column);
    if (cell.kind == CellKind::Lead && column < kScreenColumns) {
      AppendUtf8(text, PairGlyph(cell.byte, screen.At(row, column + 1).byte));
      ++column;  // the trail cell
    } else if (cell.kind == CellKind::Single) {
      AppendUtf8(text, SingleGlyph(cell.byte));
    } else {
      AppendUtf8(text, kReplacementGlyph);  // a half without its partner
    }
  }
  size_t end = text.size();
  while (end > start && text[end - 1] == ' ') --end;
  text.resize(end);
  text += '\n';
}

}  // namespace

std::string ScreenText(const ScreenModel& screen) {
  int lastRow = kScreenRows;
  while (lastRow > 0 && RowIsBlank(screen, lastRow)) --lastRow;
  std::string text;
  for (int row = 1; row <= lastRow; ++row) AppendRow(screen, row, text);
  return text;
}
