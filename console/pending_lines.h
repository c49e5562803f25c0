// Lines printed one after another that the screen need not take at once.
// A plain line (at most 79 bytes, none of them a line end, a tab or the
// bell, then a line end) fills part of one row and ends it. Once the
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
  static bool IsPlainLine(std::string_view bytes);

  bool Empty() const { return count_ == 0; }
  // Holds the plain line; the oldest held line goes into the screen, or
  // is dropped when nothing of it could be seen.
  void Add(ScreenModel& screen, std::string_view line);
  // Writes the held lines into the screen, in order.
  void Flush(ScreenModel& screen);

 private:
  static constexpr size_t kHeld = kScreenRows - 1;
  static constexpr size_t kLongest = kScreenColumns;  // the line end included
  void WriteOldest(ScreenModel& screen);
  static size_t Following(size_t slot) { return slot + 1 < kHeld ? slot + 1 : 0; }

  char text_[kHeld][kLongest];
  size_t length_[kHeld];
  size_t first_ = 0;
  size_t count_ = 0;
  // Known since the last line written into the screen; whatever else
  // changes the screen comes after a Flush.
  bool atFreshBottomRow_ = false;
};
