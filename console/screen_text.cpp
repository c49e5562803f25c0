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

int LastTextRow(const ScreenModel& screen) {
  int lastRow = kScreenRows;
  while (lastRow > 0 && RowIsBlank(screen, lastRow)) --lastRow;
  return lastRow;
}

int LastTextColumn(const ScreenModel& screen, int row) {
  int column = kScreenColumns;
  while (column > 0 && screen.At(row, column).IsBlank()) --column;
  return column;
}

// The character that starts at column, as UTF-8; the columns it takes.
int AppendCell(const ScreenModel& screen, int row, int column, std::string& text) {
  const Cell& cell = screen.At(row, column);
  if (cell.kind == CellKind::Lead && column < kScreenColumns) {
    AppendUtf8(text, PairGlyph(cell.byte, screen.At(row, column + 1).byte));
    return 2;
  }
  AppendUtf8(text, cell.kind == CellKind::Single ? SingleGlyph(cell.byte) : kReplacementGlyph);  // else a half alone
  return 1;
}

void AppendRow(const ScreenModel& screen, int row, std::string& text) {
  const int last = LastTextColumn(screen, row);
  for (int column = 1; column <= last;) column += AppendCell(screen, row, column, text);
  text += '\n';
}

}  // namespace

std::string ScreenText(const ScreenModel& screen) {
  const int lastRow = LastTextRow(screen);
  std::string text;
  for (int row = 1; row <= lastRow; ++row) AppendRow(screen, row, text);
  return text;
}

// Blanks keep whatever colour is set: only characters change it.
void AppendColouredScreenText(std::string& out, const ScreenModel& screen, const TerminalCaps& caps,
                              const OutputCharset& charset) {
  const bool colours = caps.colors >= 8;
  const int lastRow = LastTextRow(screen);
  std::string run;
  for (int row = 1; row <= lastRow; ++row) {
    int colour = -1;
    const int last = LastTextColumn(screen, row);
    for (int column = 1; column <= last;) {
      const Cell& cell = screen.At(row, column);
      const int cellColour = cell.attribute.colour & 7;
      if (colours && !cell.IsBlank() && cellColour != colour) {
        charset.AppendText(out, run);
        run.clear();
        AppendForeground(out, caps, AnsiColourOf(cellColour));
        colour = cellColour;
      }
      column += AppendCell(screen, row, column, run);
    }
    charset.AppendText(out, run);
    run.clear();
    if (colour >= 0) out += caps.sgr0;
    out += '\n';
  }
}
