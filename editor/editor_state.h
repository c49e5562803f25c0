// hostset's whole program state in one fixed-size value: the 100 rows of
// the host table held as text, the current row, where the table is saved
// and the two closing days asked at save time. Screen rows and columns
// count from 1; table rows from 0.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

inline constexpr int kRowCount = 100;

// The data row of the screen and the three field columns on it; the held
// text position's column says which field is active.
inline constexpr int kDataRow = 4;
inline constexpr int kNttSecondsColumn = 29;
inline constexpr int kCarrierColumn = 42;
inline constexpr int kNewCarrierSecondsColumn = 54;

inline constexpr size_t kCenterNameLimit = 20;  // bytes of a typed or imported name

// One row of the table, every field as the text written in HOST.DAT.
struct HostTextEntry {
  char centerName[22];
  char nttSeconds[10];
  char carrier[8];
  char newCarrierSeconds[10];
};

struct EditorState {
  HostTextEntry hostTable[kRowCount];
  int16_t currentRow;
  char savePath[PATH_MAX];        // the system's own limit on a path
  char nttClosingDay[3];
  char newCarrierClosingDay[4];
  // Why HOST.DAT could not be read at start or written by the last save:
  // an errno value, 0 when it could.
  int hostFileError;
  // Where the lines of the failed saves since the last good one start in
  // the queue of failure reports (failure_report.h): a save that succeeds
  // takes them back.
  size_t failedSaveReports;
};

// Stores text into a zero-terminated field, cutting what does not fit.
template <size_t N>
void SetField(char (&field)[N], std::string_view text) {
  const size_t kept = text.size() < N - 1 ? text.size() : N - 1;
  std::memcpy(field, text.data(), kept);
  field[kept] = '\0';
}

template <size_t N>
bool FieldIs(const char (&field)[N], std::string_view text) {
  return std::string_view(field, strnlen(field, N)) == text;
}

inline HostTextEntry& CurrentEntry(EditorState& editor) { return editor.hostTable[editor.currentRow]; }
inline const HostTextEntry& CurrentEntry(const EditorState& editor) { return editor.hostTable[editor.currentRow]; }
