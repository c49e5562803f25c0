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

bool PendingLines::IsPlainLine(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > kLongest || bytes.back() != '\n') return false;
  // All three lie below 0x0B, and a line seldom holds any such byte.
  static constexpr char kMoving[] = {'\n', '\t', '\a'};
  const size_t text = bytes.size() - 1;
  return !AnyByteAtMost(bytes.data(), text, '\n') || !AnyOfBytes(bytes.data(), text, kMoving);
}

void PendingLines::Add(ScreenModel& screen, std::string_view line) {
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
  // Both below kHeld: one wrap at most, and no division by 24.
  const size_t at = first_ + count_ < kHeld ? first_ + count_ : first_ + count_ - kHeld;
  std::memcpy(text_[at], line.data(), line.size());
  length_[at] = line.size();
  ++count_;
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
