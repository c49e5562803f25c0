// Per byte, no allocation: ratemark writes one line per log line through
// here. Rows and columns from 1.
#include "console/screen_writer.h"

#include <cstdint>

#include "console/sjis.h"

namespace {

constexpr int kLastTabStop = 73;  // stops at 9, 17, ..., 73
constexpr int kMostPendingBells = 1 << 20;

class Writer {
 public:
  explicit Writer(ScreenModel& screen) : screen_(screen), attribute_(AttributeOf(screen.textColor)) {}

  void LineEnd() {
    screen_.cursorWaiting = false;
    screen_.cursor.column = 1;
    if (screen_.cursor.row == kScreenRows) {
      screen_.ScrollUp();
    } else {
      ++screen_.cursor.row;
    }
  }

  void Single(uint8_t byte) {
    LeaveWaiting();
    Put(screen_.cursor.column, Cell{byte, CellKind::Single, attribute_});
    Advance(1);
  }

  void Pair(uint8_t lead, uint8_t trail) {
    LeaveWaiting();
    if (screen_.cursor.column == kScreenColumns) LineEnd();  // column 80 stays as it is
    int column = screen_.cursor.column;
    Put(column, Cell{lead, CellKind::Lead, attribute_});
    Put(column + 1, Cell{trail, CellKind::Trail, attribute_});
    Advance(2);
  }

  void Tab() {
    LeaveWaiting();
    int column = screen_.cursor.column;
    int stop = column < kLastTabStop ? (column - 1) / 8 * 8 + 9 : kScreenColumns + 1;
    for (int c = column; c < stop; ++c) Put(c, Cell{0x20, CellKind::Single, attribute_});
    Advance(stop - column);
  }

  void Bell() {
    if (screen_.pendingBells < kMostPendingBells) ++screen_.pendingBells;
  }

 private:
  void LeaveWaiting() {
    if (screen_.cursorWaiting) LineEnd();
  }

  // Writing over either half of a double-byte character blanks the other.
  void Put(int column, Cell cell) {
    int row = screen_.cursor.row;
    CellKind old = screen_.At(row, column).kind;
    if (old == CellKind::Lead && column < kScreenColumns) {
      screen_.At(row, column + 1) = kBlankCell;
    } else if (old == CellKind::Trail && column > 1) {
      screen_.At(row, column - 1) = kBlankCell;
    }
    screen_.At(row, column) = cell;
  }

  // After column 80 the cursor waits there for the next character.
  void Advance(int cells) {
    int next = screen_.cursor.column + cells;
    if (next > kScreenColumns) {
      screen_.cursor.column = kScreenColumns;
      screen_.cursorWaiting = true;
    } else {
      screen_.cursor.column = next;
    }
  }

  ScreenModel& screen_;
  TextAttribute attribute_;
};

}  // namespace

void WriteText(ScreenModel& screen, std::string_view bytes) {
  Writer writer(screen);
  const size_t size = bytes.size();
  for (size_t i = 0; i < size; ++i) {
    const auto byte = static_cast<uint8_t>(bytes[i]);
    if (byte == 0x0A) {
      writer.LineEnd();
    } else if (byte == 0x09) {
      writer.Tab();
    } else if (byte == 0x07) {
      writer.Bell();
    } else if (IsSjisLead(byte) && i + 1 < size && IsSjisTrail(static_cast<uint8_t>(bytes[i + 1]))) {
      writer.Pair(byte, static_cast<uint8_t>(bytes[i + 1]));
      ++i;
    } else {
      // Printable, control or stray: one cell; the cell's byte decides the glyph.
      writer.Single(byte);
    }
  }
}
