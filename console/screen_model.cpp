// The screen value: text cells in a ring of rows, the graphics plane as one
// colour index per dot. Rows and columns from 1; dots from 0.
#include "console/screen_model.h"

#include <algorithm>

#include "console/sjis.h"

TextAttribute AttributeOf(int colourNumber) {
  TextAttribute attribute;
  // The second modulo brings negative numbers into 0 to 7: -3 gives colour 5, neither reverse nor
  // blinking.
  attribute.colour = static_cast<uint8_t>(((colourNumber % 8) + 8) % 8);
  attribute.reverse = (colourNumber >= 8 && colourNumber <= 15) || colourNumber >= 24;
  attribute.blink = colourNumber >= 16;
  return attribute;
}

char32_t SingleGlyph(uint8_t byte) {
  char32_t glyph = DecodeSjisSingle(byte);
  return glyph != 0 ? glyph : kReplacementGlyph;
}

char32_t PairGlyph(uint8_t lead, uint8_t trail) {
  char32_t glyph = DecodeSjisPair(lead, trail);
  return glyph != 0 ? glyph : kReplacementGlyph;
}

ScreenModel::ScreenModel() : dots_(static_cast<size_t>(kPlaneWidth * kPlaneHeight), 0) {
  cells_.fill(kBlankCell);
}

void ScreenModel::ScrollUp() {
  auto top = cells_.begin() + static_cast<std::ptrdiff_t>(RowStart(topRow_));
  // Must come before topRow_ moves on, while it still names the old row 1. No other cell is
  // copied, so a Cell reference kept across the call belongs to a different screen row afterwards.
  std::fill(top, top + kScreenColumns, kBlankCell);  // old row 1 becomes row 25
  topRow_ = topRow_ + 1 == kScreenRows ? 0 : topRow_ + 1;
}

void ScreenModel::BlankText() {
  cells_.fill(kBlankCell);
  topRow_ = 0;
}

void ScreenModel::SetDot(int x, int y, uint8_t colour) {
  if (x < 0 || y < 0 || x >= kPlaneWidth || y >= kPlaneHeight) return;
  dots_[static_cast<size_t>(y * kPlaneWidth + x)] = colour;
  // Writing 0 leaves the flag set, so it can be true on a dark plane; ClearPlane resets it.
  if (colour != 0) mayHaveLitDots_ = true;
}

void ScreenModel::ClearPlane() {
  // Skips filling 256000 bytes when no dot was lit since the last clear.
  if (mayHaveLitDots_) std::fill(dots_.begin(), dots_.end(), uint8_t{0});
  mayHaveLitDots_ = false;
}

bool operator==(const ScreenModel& a, const ScreenModel& b) {
  for (int row = 1; row <= kScreenRows; ++row) {
    // Compared by screen row because equal screens may have their rings turned differently; the 80
    // cells of a row lie side by side, so one pointer serves for each.
    const Cell* rowA = &a.At(row, 1);
    const Cell* rowB = &b.At(row, 1);
    if (!std::equal(rowA, rowA + kScreenColumns, rowB)) return false;
  }
  return a.cursor == b.cursor && a.cursorWaiting == b.cursorWaiting && a.textColor == b.textColor &&
         a.textPosition == b.textPosition && a.cursorVisible == b.cursorVisible &&
         a.pendingBells == b.pendingBells && a.lineColor == b.lineColor && a.pointX == b.pointX &&
         a.pointY == b.pointY && a.opened == b.opened && a.dots_ == b.dots_;
}
