// Reading HOST.DAT into ratemark's HostTable, and the carrier rule. Every
// line is taken with its field's byte limit, line end included, so a line
// over its limit shifts every later field by one line, as the old reader did.
#include "hosttable/host_table.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "hosttable/number_text.h"
#include "console/sjis.h"
#include "hosttable/text_reader.h"

namespace {

constexpr size_t kNameLimit = 21;
constexpr size_t kSecondsLimit = 9;
constexpr size_t kCarrierLimit = 7;
constexpr size_t kClosingDayLimit = 3;

const std::string& NttText() {
  static const std::string ntt = Sjis("ＮＴＴ");
  return ntt;
}

void StoreText(char* field, size_t fieldSize, const char* bytes,
               size_t count) {
  size_t kept = std::min(count, fieldSize - 1);
  std::memcpy(field, bytes, kept);
  field[kept] = '\0';
}

// The bytes read without the last one: the line end whenever the line fit.
// Nothing read gives `fallback`.
template <size_t N>
void ReadTextField(TextReader& reader, size_t limit, char (&field)[N],
                   std::string_view fallback) {
  char line[kNameLimit];
  size_t count = reader.ReadLine(line, std::min(limit, sizeof line));
  if (count == 0) {
    StoreText(field, N, fallback.data(), fallback.size());
  } else {
    StoreText(field, N, line, count - 1);
  }
}

// Numbers are read from every byte taken; they stop at the line end anyway.
float ReadSecondsField(TextReader& reader) {
  char line[kSecondsLimit];
  size_t count = reader.ReadLine(line, sizeof line);
  return ReadSecondsCode(line, count);
}

int16_t ReadClosingDayField(TextReader& reader) {
  char line[kClosingDayLimit];
  size_t count = reader.ReadLine(line, sizeof line);
  int32_t day = ReadClosingDay(line, count);
  // Three bytes cannot leave the 16-bit range; the clamp only guards it.
  return static_cast<int16_t>(std::clamp<int32_t>(day, INT16_MIN, INT16_MAX));
}

}  // namespace

namespace {

// "ＮＴＴ" and its terminating zero as the first seven bytes of an 8-byte
// field: ratemark asks twice per log line, so one comparison of a word.
struct NttPattern {
  uint64_t bytes = 0;
  uint64_t mask = 0;
  NttPattern() {
    const std::string& ntt = NttText();
    char field[8] = {};
    std::memcpy(field, ntt.data(), ntt.size());
    std::memcpy(&bytes, field, sizeof bytes);
    std::memset(field, 0, sizeof field);
    std::memset(field, 0xFF, ntt.size() + 1);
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

bool ReadHostTable(TextReader& reader, HostTable& table) {
  for (HostEntry& entry : table.entries) {
    ReadTextField(reader, kNameLimit, entry.centerName, "");
    entry.nttSeconds = ReadSecondsField(reader);
    ReadTextField(reader, kCarrierLimit, entry.carrier, NttText());
    entry.newCarrierSeconds = ReadSecondsField(reader);
  }
  table.nttClosingDay = ReadClosingDayField(reader);
  table.newCarrierClosingDay = ReadClosingDayField(reader);
  return !reader.Failed();
}
