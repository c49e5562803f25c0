#include "console/pending_lines.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "console/screen_writer.h"
#include "text/byte_blocks.h"

namespace {

// The cursor at the start of a blank bottom row, as a line end there
// leaves it.
bool AtFreshBottomRow(const ScreenModel& screen) {
  if (screen.cursor.row != kScreenRows || screen.cursor.column != 1 || screen.cursorWaiting) return false;
  const Cell* row = &screen.At(kScreenRows, 1);
  return std::all_of(row, row + kScreenColumns, [](const Cell& cell) { return cell == kBlankCell; });
}

}  // namespace

namespace {

// All three lie below 0x0B, and a line seldom holds any such byte.
constexpr char kMoving[] = {'\n', '\t', '\a'};

}  // namespace

bool PendingLines::Add(ScreenModel& screen, std::string_view text) {
  if (text.size() >= kLongest) return false;
  // Copied into the free slot and tested in one pass: only a plain line is
  // then held.
  const size_t at = first_ + count_ < kSlots ? first_ + count_ : first_ + count_ - kSlots;
  if (CopyNotingByteAtMost(text_[at], text.data(), text.size(), '\n') &&
      AnyOfBytes(text.data(), text.size(), kMoving))
    return false;
  text_[at][text.size()] = '\n';
  length_[at] = text.size() + 1;
  if (count_ == kHeld) {
    // The screen stays as it is while lines are only dropped.
    if (!atFreshBottomRow_) atFreshBottomRow_ = AtFreshBottomRow(screen);
    if (atFreshBottomRow_) {
      first_ = Following(first_);
      --count_;
    } else {
      WriteOldest(screen);
    }
  }
  ++count_;
  return true;
}

void PendingLines::Flush(ScreenModel& screen) {
  while (count_ > 0) WriteOldest(screen);
}

void PendingLines::WriteOldest(ScreenModel& screen) {
  atFreshBottomRow_ = false;
  WriteText(screen, {text_[first_], length_[first_]});
  first_ = Following(first_);
  --count_;
}
