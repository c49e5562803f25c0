// The frame difference, row by row, column by column, with the terminal's
// cursor and attributes tracked so moves and colour changes are sent only
// when needed. Rows and columns from 1.
#include "console/presenter.h"

#include <algorithm>
#include <array>

#include "console/glyph_width.h"
#include "console/line_glyph.h"

namespace {

// A burst of bells in one frame sounds as one anyway.
constexpr int kMostBellsPerFrame = 3;

// What one column of the terminal should show.
struct Shown {
  char32_t glyph = U' ';  // 0 on the right half of a two-column character
  TextAttribute attribute;
  bool wide = false;
  friend bool operator==(const Shown&, const Shown&) = default;
  bool IsPlainBlank() const { return glyph == U' ' && attribute == TextAttribute{}; }
};

using ShownRow = std::array<Shown, kScreenColumns + 1>;  // by column; [0] unused

// A blank shows the graphics under it unless it is a reverse-video bar.
Shown ShownBlank(const ScreenModel& screen, int row, int column, TextAttribute attribute) {
  if (attribute.reverse) return {U' ', attribute, false};
  const LineGlyph line = CellLineGlyph(screen, row, column);
  if (line.glyph == 0) return {};  // a blank looks the same in any colour
  return {line.glyph, TextAttribute{static_cast<uint8_t>(line.colour & 7), false, false}, false};
}

// A character of uncertain width in the last column would wrap to the next
// row where it is drawn two columns wide: a narrow look-alike stands there.
char32_t LastColumnGlyph(char32_t glyph) {
  if (ClassifyGlyph(glyph) == GlyphWidth::Narrow) return glyph;
  switch (glyph) {
    case U'─': case U'▔': case U'▁':
      return U'-';
    case U'│': case U'▏': case U'▕':
      return U'|';
    case U'┼': case U'├': case U'┤': case U'┬': case U'┴': case U'┌': case U'┐': case U'└': case U'┘':
      return U'+';
    default:
      return U'?';
  }
}

void BuildRow(const ScreenModel& screen, int row, ShownRow& shown) {
  for (int column = 1; column <= kScreenColumns; ++column) {
    const Cell& cell = screen.At(row, column);
    if (cell.kind == CellKind::Lead && column < kScreenColumns) {
      shown[column] = {PairGlyph(cell.byte, screen.At(row, column + 1).byte), cell.attribute, true};
      shown[++column] = {0, cell.attribute, false};
    } else if (cell.IsBlank()) {
      shown[column] = ShownBlank(screen, row, column, cell.attribute);
    } else if (cell.kind == CellKind::Single) {
      shown[column] = {SingleGlyph(cell.byte), cell.attribute, false};
    } else {
      shown[column] = {kReplacementGlyph, cell.attribute, false};  // a half without its partner
    }
  }
  Shown& last = shown[kScreenColumns];
  if (last.glyph != 0 && !last.wide) last.glyph = LastColumnGlyph(last.glyph);
}

bool SameTextRow(const ScreenModel& a, const ScreenModel& b, int row) {
  const Cell* rowA = &a.At(row, 1);
  const Cell* rowB = &b.At(row, 1);
  return std::equal(rowA, rowA + kScreenColumns, rowB);
}

class Painter {
 public:
  Painter(const TerminalCaps& caps, const OutputCharset& charset, std::string& out)
      : caps_(caps), charset_(charset), out_(out) {}

  void Clear() {
    out_ += caps_.sgr0;
    out_ += caps_.clear;
    cursorKnown_ = true;
    cursor_ = {1, 1};
  }

  void Row(int row, const ShownRow& before, const ShownRow& after) {
    if (!AllWidthsCertain(before) || !AllWidthsCertain(after)) {
      WholeRow(row, after);
      return;
    }
    int lastContent = 0;
    for (int column = 1; column <= kScreenColumns; ++column) {
      if (!after[column].IsPlainBlank()) lastContent = column;
    }
    int drawnTo = 0;
    for (int column = 1; column <= kScreenColumns; ++column) {
      if (before[column] == after[column]) continue;
      if (column > lastContent && !caps_.el.empty()) {
        MoveTo(row, column);
        ResetAttributes();
        out_ += caps_.el;
        drewAnything_ = true;
        return;
      }
      const int start = after[column].glyph == 0 ? column - 1 : column;
      if (start <= drawnTo) continue;
      drawnTo = start + (after[start].wide ? 1 : 0);
      if (WouldScroll(row, drawnTo)) continue;
      if (AmbiguousIsOneCell()) ReachColumnByRewriting(row, start, after);
      Draw(row, start, after[start]);
    }
  }

  void Finish(const ScreenModel& shown, const ScreenModel& now, bool first) {
    ResetAttributes();
    if (drewAnything_ || first || now.cursor != shown.cursor) MoveTo(now.cursor.row, now.cursor.column);
    if (first || now.cursorVisible != shown.cursorVisible) out_ += now.cursorVisible ? caps_.cnorm : caps_.civis;
    for (int bell = std::min(now.pendingBells, kMostBellsPerFrame); bell > 0; --bell) out_ += caps_.bel;
  }

 private:
  // Only where the terminal said so: unknown and two-column terminals get
  // what they have always got.
  bool AmbiguousIsOneCell() const { return caps_.ambiguousWidth == AmbiguousWidth::One; }

  // Puts the unit's bytes in glyph_; true when the terminal gives them
  // exactly the unit's cells, whatever it does with ambiguous widths, or
  // as it said it does.
  bool Encode(const Shown& unit) {
    glyph_.clear();
    const bool exact = charset_.Append(glyph_, unit.glyph);
    GlyphWidth width = exact ? ClassifyGlyph(unit.glyph) : GlyphWidth::Narrow;
    if (width == GlyphWidth::Ambiguous && AmbiguousIsOneCell()) width = GlyphWidth::Narrow;
    if (width == (unit.wide ? GlyphWidth::Wide : GlyphWidth::Narrow)) return true;
    if (!AmbiguousIsOneCell() || !unit.wide || width != GlyphWidth::Narrow) return false;
    glyph_ += ' ';  // a one-column glyph in two cells: a blank fills the second
    return true;
  }

  // Gets the known cursor to column, across cells of the row that do not
  // change (from the cursor, or from the row's start a few rows down): by
  // writing them again where that is shorter than a move. Only blanks, and
  // cells in the attributes already set.
  void ReachColumnByRewriting(int row, int column, const ShownRow& after) {
    if (!cursorKnown_) return;
    fill_.clear();
    int from = cursor_.column;
    if (row != cursor_.row) {
      if (!LineStartReaches(row)) return;
      fill_ = lineStart_;
      from = 1;
    }
    if (row == cursor_.row && from >= column) return;
    move_.clear();
    AppendShortestMove(move_, row, column);
    for (int at = from; at < column;) {
      const Shown& unit = after[at];
      if (LooksBlankInAttributesSet(unit)) {
        fill_ += ' ';
        ++at;
        continue;
      }
      if (unit.glyph == 0 || plain_ || unit.attribute != attribute_ || !Encode(unit)) return;
      fill_ += glyph_;
      at += unit.wide ? 2 : 1;
      if (fill_.size() >= move_.size()) return;
    }
    if (fill_.size() >= move_.size()) return;
    out_ += fill_;
    cursor_ = {row, column};
  }

  // A blank shows no colour, and blinks invisibly; only reverse shows.
  bool LooksBlankInAttributesSet(const Shown& unit) const {
    return unit.glyph == U' ' && !unit.attribute.reverse && (plain_ || !attribute_.reverse);
  }

  // Puts in lineStart_ the move from the known cursor to the start of row,
  // when row is a few rows down. Never down to the last row: on a window of
  // one row less it would scroll.
  bool LineStartReaches(int row) {
    constexpr int kMostRowsDown = 3;
    if (row <= cursor_.row || row - cursor_.row > kMostRowsDown || row == kScreenRows || caps_.cud1.empty()) {
      return false;
    }
    // The output modes return the carriage with the first "\n" themselves.
    const bool returned = caps_.newlineReturns && caps_.cud1 == "\n";
    if (!returned && caps_.cr.empty()) return false;
    lineStart_ = returned ? "" : caps_.cr;
    for (int down = row - cursor_.row; down > 0; --down) lineStart_ += caps_.cud1;
    return true;
  }

  bool AllWidthsCertain(const ShownRow& shown) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Shown& unit = shown[column];
      if (unit.glyph == 0 || (unit.glyph < 0x80 && !unit.wide)) continue;  // a right half, or ASCII
      if (!Encode(unit)) return false;
    }
    return true;
  }

  // A character of uncertain width may spill into the cell after it, and
  // what is drawn there may wipe it: such a row is cleared and drawn whole,
  // left to right, so it ends as a whole frame leaves it whatever it showed.
  // Without el its blanks are drawn too, in a whole frame as well.
  void WholeRow(int row, const ShownRow& after) {
    MoveTo(row, 1);
    ResetAttributes();
    out_ += caps_.el;
    drewAnything_ = true;
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Shown& unit = after[column];
      if (unit.glyph == 0 || (unit.IsPlainBlank() && !caps_.el.empty())) continue;
      const int reach = column + (unit.wide || !Encode(unit) ? 1 : 0);
      if (WouldScroll(row, std::min(reach, kScreenColumns))) continue;
      Draw(row, column, unit);
    }
  }

  // The bottom right cell, on a terminal that wraps as soon as it is written.
  bool WouldScroll(int row, int reach) const {
    return row == kScreenRows && reach == kScreenColumns && caps_.am && !caps_.xenl;
  }

  void Draw(int row, int column, const Shown& unit) {
    drewAnything_ = true;
    const bool trusted = Encode(unit);
    if (unit.wide && !trusted) {
      MoveTo(row, column + 1);
      SetAttribute(unit.attribute);
      out_ += ' ';
      Advanced(row, column + 2);
    }
    MoveTo(row, column);
    if (!AmbiguousIsOneCell() || !LooksBlankInAttributesSet(unit)) SetAttribute(unit.attribute);
    out_ += glyph_;
    if (trusted) {
      Advanced(row, column + (unit.wide ? 2 : 1));
    } else {
      cursorKnown_ = false;
    }
  }

  void MoveTo(int row, int column) {
    if (cursorKnown_ && cursor_ == TextPosition{row, column}) return;
    if (AmbiguousIsOneCell()) {
      AppendShortestMove(out_, row, column);
    } else {
      AppendCursorAddress(out_, caps_, row, column);
    }
    cursorKnown_ = true;
    cursor_ = {row, column};
  }

  // Along a row a column address or a move right may be shorter than cup,
  // and a few rows down a line start and such a move.
  void AppendShortestMove(std::string& out, int row, int column) {
    shortest_.clear();
    AppendCursorAddress(shortest_, caps_, row, column);
    candidate_.clear();
    if (cursorKnown_ && cursor_.row == row) {
      if (AppendColumnMove(candidate_, cursor_.column, column)) KeepShorter();
    } else if (cursorKnown_ && LineStartReaches(row)) {
      candidate_ = lineStart_;
      if (column == 1 || AppendColumnMove(candidate_, 1, column)) KeepShorter();
    }
    out += shortest_;
  }

  void KeepShorter() {
    if (candidate_.size() < shortest_.size()) shortest_.swap(candidate_);
  }

  // The shorter of a column address and a move right; false when the
  // terminal has neither.
  bool AppendColumnMove(std::string& out, int from, int column) {
    along_.clear();
    AppendColumnAddress(along_, caps_, column);
    right_.clear();
    if (column > from) AppendCursorRight(right_, caps_, column - from);
    if (!right_.empty() && (along_.empty() || right_.size() < along_.size())) along_.swap(right_);
    out += along_;
    return !along_.empty();
  }

  // Past column 80 the terminal's cursor waits in a state best not relied on.
  void Advanced(int row, int nextColumn) {
    cursorKnown_ = nextColumn <= kScreenColumns;
    cursor_ = {row, nextColumn};
  }

  void SetAttribute(TextAttribute attribute) {
    if (!plain_ && attribute == attribute_) return;
    if (!plain_ && (attribute.reverse != attribute_.reverse || attribute.blink != attribute_.blink)) ResetAttributes();
    if (plain_) {
      if (attribute.reverse) out_ += caps_.rev;
      if (attribute.blink) out_ += caps_.blink;
    }
    if ((plain_ || attribute.colour != attribute_.colour) && caps_.colors >= 8) {
      AppendForeground(out_, caps_, AnsiColourOf(attribute.colour));
    }
    plain_ = false;
    attribute_ = attribute;
  }

  void ResetAttributes() {
    if (plain_) return;
    out_ += caps_.sgr0;
    plain_ = true;
  }

  const TerminalCaps& caps_;
  const OutputCharset& charset_;
  std::string& out_;
  std::string glyph_;
  std::string move_, fill_, shortest_, candidate_, lineStart_, along_, right_;  // kept for their capacity
  bool cursorKnown_ = false;  // a frame starts where the user may have typed
  TextPosition cursor_{1, 1};
  bool plain_ = true;         // every frame ends with attributes off
  TextAttribute attribute_;
  bool drewAnything_ = false;
};

void PresentRows(const ScreenModel& shown, const ScreenModel& now, Painter& painter) {
  const bool samePlane = (!shown.MayHaveLitDots() && !now.MayHaveLitDots()) || shown.SamePlane(now);
  ShownRow before, after;
  for (int row = 1; row <= kScreenRows; ++row) {
    if (samePlane && SameTextRow(shown, now, row)) continue;
    BuildRow(shown, row, before);
    BuildRow(now, row, after);
    painter.Row(row, before, after);
  }
}

}  // namespace

void PresentFrame(const ScreenModel& shown, const ScreenModel& now, const TerminalCaps& caps,
                  const OutputCharset& charset, std::string& out) {
  Painter painter(caps, charset, out);
  PresentRows(shown, now, painter);
  painter.Finish(shown, now, false);
}

void PresentFirstFrame(const ScreenModel& now, const TerminalCaps& caps, const OutputCharset& charset,
                       std::string& out) {
  static const ScreenModel* const kCleared = new ScreenModel();  // what `clear` leaves
  Painter painter(caps, charset, out);
  painter.Clear();
  PresentRows(*kCleared, now, painter);
  painter.Finish(*kCleared, now, true);
}
