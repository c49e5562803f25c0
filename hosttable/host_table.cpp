// HOST.DAT read into ratemark's HostTable, and the carrier rule. Numbers
// are read from every byte a read took; they stop at the line end anyway,
// and a closing day "100" that fills its three bytes stays 100.
#include "hosttable/host_table.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "text/number_text.h"

namespace {

template <size_t N>
void StoreText(char (&field)[N], std::string_view text) {
  const size_t kept = std::min(text.size(), N - 1);
  std::memcpy(field, text.data(), kept);
  field[kept] = '\0';
}

float SecondsOf(const HostFieldRead& read) { return ReadSecondsCode(read.bytes, read.count); }

int16_t ClosingDayOf(const HostFieldRead& read) {
  const int32_t day = ReadClosingDay(read.bytes, read.count);
  // Three bytes cannot leave the 16-bit range; the clamp only guards it.
  return static_cast<int16_t>(std::clamp<int32_t>(day, INT16_MIN, INT16_MAX));
}

// "ＮＴＴ" and its terminating zero as the first seven bytes of an 8-byte
// field: ratemark asks twice per log line, so one comparison of a word.
struct NttPattern {
  uint64_t bytes = 0;
  uint64_t mask = 0;
  NttPattern() {
    char field[8] = {};
    std::memcpy(field, kNttCarrier.data(), kNttCarrier.size());
    std::memcpy(&bytes, field, sizeof bytes);
    std::memset(field, 0, sizeof field);
    std::memset(field, 0xFF, kNttCarrier.size() + 1);
    std::memcpy(&mask, field, sizeof mask);
  }
};

}  // namespace

bool IsNttCarrier(const HostEntry& entry) {
  static_assert(sizeof entry.carrier == 8);
  static const NttPattern ntt;
  uint64_t field;
  std::memcpy(&field, entry.carrier, sizeof field);
  return (field & ntt.mask) == ntt.bytes;
}

FileResult ReadHostTable(TextReader& reader, HostTable& table) {
  HostFileRead file;
  const FileResult read = ReadHostLines(reader, file);
  for (int i = 0; i < kHostCount; ++i) {
    const HostRowRead& row = file.rows[i];
    HostEntry& entry = table.entries[i];
    StoreText(entry.centerName, row.centerName.Text());
    entry.nttSeconds = SecondsOf(row.nttSeconds);
    StoreText(entry.carrier, row.carrier.Text());
    entry.newCarrierSeconds = SecondsOf(row.newCarrierSeconds);
  }
  table.nttClosingDay = ClosingDayOf(file.nttClosingDay);
  table.newCarrierClosingDay = ClosingDayOf(file.newCarrierClosingDay);
  return read;
}
