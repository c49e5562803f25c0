// Lines printed one after another that the screen need not take at once.
// A plain line (a plain text: at most 79 bytes, none of them a line end, a
// tab or the bell; then a line end) fills part of one row and ends it. Once the
// cursor stands at the start of a bottom row that scrolling has just
// blanked, such a line with 24 more after it is scrolled off whole by
// them and leaves nothing else behind, so it is never written into the
// cells: `ratemark 1` shows a long log at the cost of the lines that can
// be seen, not of every line.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/screen_model.h"

class PendingLines {
 public:
  bool Empty() const { return count_ == 0; }
  // Holds the text's line if it is plain, and says whether it did; the
  // oldest held line then goes into the screen, or is dropped when nothing
  // of it could be seen.
  bool Add(ScreenModel& screen, std::string_view text);
  // Writes the held lines into the screen, in order.
  void Flush(ScreenModel& screen);

 private:
  static constexpr size_t kHeld = kScreenRows - 1;
  // And one free, which a line is copied into as it is tested.
  static constexpr size_t kSlots = kHeld + 1;
  static constexpr size_t kLongest = kScreenColumns;  // the line end included
  void WriteOldest(ScreenModel& screen);
  // Both below kSlots: one wrap at most, and no division.
  static size_t Following(size_t slot) { return slot + 1 < kSlots ? slot + 1 : 0; }

  char text_[kSlots][kLongest];
  size_t length_[kSlots];
  size_t first_ = 0;
  size_t count_ = 0;
  // Known since the last line written into the screen; whatever else
  // changes the screen comes after a Flush.
  bool atFreshBottomRow_ = false;
};
