// The host matcher against the plain search on any names and lines: the
// lowest table index whose name occurs in the line wins, an empty name
// occurs in every line, none gives kNoHost. The input: the count of names
// given (the rest of the 100 repeat them, so equal names are common), each
// name as a length byte and its bytes, then lines ended by LF.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "annotator/host_matcher.h"
#include "hosttable/host_table.h"
#include "testing/fuzz_check.h"

namespace {

// The definition once more, written out: each name searched in turn.
int16_t PlainSearch(const HostTable& table, std::string_view line) {
  for (int16_t i = 0; i < kHostCount; ++i) {
    const HostEntry& entry = table.entries[i];
    if (line.find(std::string_view(entry.centerName, strnlen(entry.centerName, sizeof entry.centerName))) !=
        std::string_view::npos) {
      return i;
    }
  }
  return kNoHost;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t given = data[0] % (kHostCount + 1);

  static HostTable table;
  std::memset(&table, 0, sizeof table);
  for (size_t i = 0; i < given; ++i) {
    const size_t length = input.empty() ? 0 : static_cast<uint8_t>(input[0]) % sizeof(HostEntry::centerName);
    input.remove_prefix(input.empty() ? 0 : 1);
    const size_t taken = std::min(length, input.size());
    std::memcpy(table.entries[i].centerName, input.data(), taken);  // a zero byte ends a name early
    input.remove_prefix(taken);
  }
  for (size_t i = given; i < kHostCount && given > 0; ++i) {
    std::memcpy(table.entries[i].centerName, table.entries[i % given].centerName, sizeof(HostEntry::centerName));
  }

  static auto* matcher = new HostMatcher;  // about a megabyte
  matcher->Build(table);
  while (!input.empty()) {
    const size_t end = std::min(input.find('\n'), input.size());
    const std::string_view line = input.substr(0, end);
    const int16_t expected = PlainSearch(table, line);
    FuzzCheck(MatchHostPlain(table, line.data(), line.size()) == expected, "the plain match is not the lowest index");
    FuzzCheck(matcher->Match(line.data(), line.size()) == expected, "the matcher differs from the plain search");
    if (line.size() <= HostMatcher::kRoomLength) {
      // The room past the line holds what follows it in the input.
      char room[HostMatcher::kRoomLength] = {};
      std::memcpy(room, input.data(), std::min(input.size(), sizeof room));
      FuzzCheck(matcher->MatchInRoom(room, line.size()) == expected, "the matcher in a room differs");
    }
    input.remove_prefix(std::min(end + 1, input.size()));
  }
  return 0;
}
