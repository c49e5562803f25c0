#include "annotator/host_matcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "console/sjis.h"

namespace {

// A name no line of these tests holds.
const char kUnused[] = "\x7f\x7f unused \x7f\x7f";

void SetName(HostEntry& entry, const std::string& name) {
  ASSERT_LE(name.size(), HostMatcher::kNameLength);
  std::memset(entry.centerName, 0, sizeof entry.centerName);
  std::memcpy(entry.centerName, name.data(), name.size());
}

// The names go to entries 0, 1, ...; every later entry holds kUnused.
std::unique_ptr<HostTable> TableOf(const std::vector<std::string>& names) {
  auto table = std::make_unique<HostTable>();
  for (int i = 0; i < kHostCount; ++i) {
    size_t at = static_cast<size_t>(i);
    SetName(table->entries[i], at < names.size() ? names[at] : kUnused);
  }
  return table;
}

std::unique_ptr<HostMatcher> BuiltFor(const HostTable& table) {
  auto matcher = std::make_unique<HostMatcher>();
  matcher->Build(table);
  return matcher;
}

// MatchInRoom of a line set at the start of a room whose bytes past the
// line are `after`'s, repeated: they must not count.
int16_t MatchedInRoom(const HostMatcher& matcher, const std::string& line, const std::string& after) {
  char room[HostMatcher::kRoomLength];
  for (size_t i = 0; i < sizeof room; ++i) room[i] = i < line.size() ? line[i] : after[i % after.size()];
  return matcher.MatchInRoom(room, line.size());
}

TEST(HostMatcher, HandCases) {
  const std::string hyou = Sjis("表");  // 95 5C: its trail byte is 0x5C
  const struct {
    const char* what;
    std::vector<std::string> names;
    std::string line;
    int16_t host;
  } cases[] = {
      {"lower index wins, wherever it stands",
       {"PC-VAN", "NIFTY"}, "NIFTY and PC-VAN", 0},
      {"lower index wins, the other order",
       {"NIFTY", "PC-VAN"}, "NIFTY and PC-VAN", 0},
      {"empty name before the line's name",
       {"ASCII", "", "PC-VAN"}, "PC-VAN", 1},
      {"empty name matches an empty line", {"ASCII", ""}, "", 1},
      {"no name occurs", {"ASCII", "PC-VAN"}, "NIFTY-Serve", kNoHost},
      {"no name in an empty line", {"ASCII"}, "", kNoHost},
      {"name longer than the line", {"NIFTY-Serve"}, "NIFTY", kNoHost},
      {"match after a failed longer one", {"ABCE", "BCD"}, "xABCD", 1},
      {"shorter name inside a longer one", {"Q", "C", "ABC"}, "ABC", 1},
      {"longer name wins by index", {"ABC", "C"}, "ABC", 0},
      {"overlapping repeats", {"AAB"}, "AAAAB", 0},
      {"duplicate names, first wins", {"X", "HOST", "HOST"}, "HOST", 1},
      {"Shift-JIS name", {"x", Sjis("日経ＭＩＸ")}, Sjis("★日経ＭＩＸ"), 1},
      {"yen byte inside a character", {"\\"}, "a" + hyou, 0},
      {"name that ends with 0x5C", {"Q", hyou}, Sjis("一覧表だ"), 1},
      {"21-byte name",
       {"ABCDEFGHIJKLMNOPQRSTU"}, "->ABCDEFGHIJKLMNOPQRSTU<-", 0},
      {"zero bytes are data", {"A"}, std::string("\0\0A", 3), 0},
  };
  for (const auto& c : cases) {
    auto table = TableOf(c.names);
    auto matcher = BuiltFor(*table);
    EXPECT_EQ(matcher->Match(c.line.data(), c.line.size()), c.host) << c.what;
    for (const std::string& after : c.names) {
      if (!after.empty()) {
        EXPECT_EQ(MatchedInRoom(*matcher, c.line, after), c.host) << c.what << ", in a room";
      }
    }
    EXPECT_EQ(MatchHostPlain(*table, c.line.data(), c.line.size()), c.host)
        << c.what;
  }
}

TEST(HostMatcher, NotBuiltMatchesNothingAndRebuildReplaces) {
  auto matcher = std::make_unique<HostMatcher>();
  EXPECT_EQ(matcher->Match("PC-VAN", 6), kNoHost);
  matcher->Build(*TableOf({"ASCII", "PC-VAN"}));
  EXPECT_EQ(matcher->Match("PC-VAN", 6), 1);
  matcher->Build(*TableOf({"PC"}));
  EXPECT_EQ(matcher->Match("PC-VAN", 6), 0);
  EXPECT_EQ(matcher->Match("ASCII", 5), kNoHost);
}

// Random tables and lines over small alphabets, so that names share
// prefixes and suffixes and lines hold several names at once.
class RandomTables {
 public:
  explicit RandomTables(uint32_t seed) : random_(seed) {}

  size_t Below(size_t count) {
    return std::uniform_int_distribution<size_t>(0, count - 1)(random_);
  }

  std::string Bytes(size_t length, const std::string& alphabet) {
    std::string text;
    for (size_t i = 0; i < length; ++i) {
      text += alphabet[Below(alphabet.size())];
    }
    return text;
  }

  // Short names of a few bytes, related names, duplicates, long names, and
  // now and then an empty one.
  std::vector<std::string> Names(const std::string& alphabet) {
    std::vector<std::string> names;
    bool withEmpty = Below(3) == 0;
    size_t emptyAt = Below(kHostCount);
    for (size_t i = 0; i < kHostCount; ++i) {
      std::string name;
      size_t kind = Below(10);
      if (withEmpty && i == emptyAt) {
        name = "";
      } else if (kind < 2 && !names.empty()) {
        const std::string& earlier = names[Below(names.size())];
        size_t from = Below(earlier.size() + 1);
        name = earlier.substr(from, Below(earlier.size() - from + 1));
        if (name.empty()) name = earlier;  // a duplicate
      } else if (kind < 3) {
        name = Bytes(15 + Below(7), alphabet);
      } else {
        name = Bytes(2 + Below(5), alphabet);
      }
      names.push_back(name);
    }
    return names;
  }

  // A random line, sometimes with a name of the table set into it; longer
  // ones than a log line holds take the matcher's other path.
  std::string Line(const std::string& alphabet,
                   const std::vector<std::string>& names) {
    std::string line = Bytes(Below(160), alphabet);
    if (Below(2) == 0) {
      const std::string& name = names[Below(names.size())];
      line.insert(Below(line.size() + 1), name);
    }
    return line;
  }

 private:
  std::mt19937 random_;
};

TEST(HostMatcher, AgreesWithThePlainSearch) {
  const std::string alphabets[] = {
      "ab", "abc\x5C", "\x82\x6D\x73\x5C", "\x95\x5C\x81\x40 A",
  };
  const std::string lineExtras = std::string("\0\n", 2);
  RandomTables random(1990);
  auto matcher = std::make_unique<HostMatcher>();
  bool sawNoHost = false;
  bool sawFirst = false;
  bool sawLate = false;
  for (int round = 0; round < 200; ++round) {
    const std::string& alphabet = alphabets[round % std::size(alphabets)];
    std::vector<std::string> names = random.Names(alphabet);
    auto table = TableOf(names);
    matcher->Build(*table);
    for (int i = 0; i < 200; ++i) {
      std::string line = random.Line(alphabet + lineExtras, names);
      int16_t plain = MatchHostPlain(*table, line.data(), line.size());
      ASSERT_EQ(matcher->Match(line.data(), line.size()), plain)
          << "round " << round << ", line " << i;
      if (line.size() <= HostMatcher::kRoomLength) {
        ASSERT_EQ(MatchedInRoom(*matcher, line, names[static_cast<size_t>(i) % names.size()] + "x"), plain)
            << "round " << round << ", line " << i << ", in a room";
      }
      sawNoHost |= plain == kNoHost;
      sawFirst |= plain == 0;
      sawLate |= plain >= 50 && plain < kNoHost;
    }
  }
  // The generator must reach every kind of answer for the check to mean much.
  EXPECT_TRUE(sawNoHost);
  EXPECT_TRUE(sawFirst);
  EXPECT_TRUE(sawLate);
}

// Tables of short names of few lengths, as real host tables are, where
// lines in a room are matched by looking the names up whole: the lengths
// round the eight-byte words of the keys, names near the room's end, and
// tables that just miss the lookup's limits.
TEST(HostMatcher, WholeNameLookupAgreesWithThePlainSearch) {
  const std::string alphabets[] = {"ab", "HOST-NE\xCE\xBD", "\x82\x6D\x73\x5C"};
  const size_t lengthSets[][4] = {{1, 7, 8, 9}, {6, 11, 15, 16}, {2, 3, 8, 16}, {5, 12, 16, 17}};
  RandomTables random(2024);
  auto matcher = std::make_unique<HostMatcher>();
  bool sawLookup = false;
  bool sawAutomaton = false;
  for (int round = 0; round < 120; ++round) {
    const std::string& alphabet = alphabets[round % std::size(alphabets)];
    const auto& lengths = lengthSets[round / 3 % std::size(lengthSets)];
    std::vector<std::string> names;
    for (size_t i = 0; i < kHostCount; ++i) {
      if (i > 0 && random.Below(8) == 0) {
        names.push_back(names[random.Below(names.size())]);  // a duplicate
      } else {
        names.push_back(random.Bytes(lengths[random.Below(4)], alphabet));
      }
    }
    if (round % 10 == 9) names[random.Below(kHostCount)].clear();  // an empty name
    auto table = TableOf(names);
    matcher->Build(*table);
    sawLookup |= matcher->LooksUpWholeNames();
    sawAutomaton |= !matcher->LooksUpWholeNames();
    for (int i = 0; i < 200; ++i) {
      std::string line = random.Bytes(random.Below(HostMatcher::kRoomLength + 1), alphabet + " ");
      if (random.Below(2) == 0 && !line.empty()) {
        const std::string& name = names[random.Below(names.size())];
        // Anywhere, and often right at the line's end.
        const size_t at = random.Below(2) == 0 ? line.size() : random.Below(line.size() + 1);
        line.insert(at, name);
        if (line.size() > HostMatcher::kRoomLength) line.erase(0, line.size() - HostMatcher::kRoomLength);
      }
      const int16_t plain = MatchHostPlain(*table, line.data(), line.size());
      ASSERT_EQ(MatchedInRoom(*matcher, line, alphabet), plain) << "round " << round << ", line " << i;
    }
  }
  EXPECT_TRUE(sawLookup);
  EXPECT_TRUE(sawAutomaton);  // 17-byte names, and few lengths over too few first bytes
}

// A log's kind of table, a name alone in a line of blanks at each offset:
// in each block of the room, the second word's, and right at the end.
TEST(HostMatcher, WholeNameFoundAloneAtEveryOffset) {
  const std::string names[] = {"HOST-NET-01", "\xCE\xBD\xC4-02"};
  auto table = TableOf({names[0], names[1]});
  auto matcher = BuiltFor(*table);
  ASSERT_TRUE(matcher->LooksUpWholeNames());
  for (int16_t index = 0; index < 2; ++index) {
    const std::string& name = names[index];
    for (size_t at = 0; at + name.size() <= HostMatcher::kRoomLength; ++at) {
      for (const size_t length : {at + name.size(), std::max<size_t>(at + name.size(), 68), HostMatcher::kRoomLength}) {
        std::string line(length, ' ');
        line.replace(at, name.size(), name);
        EXPECT_EQ(MatchedInRoom(*matcher, line, " "), index) << "at " << at << ", length " << length;
        // One byte short of the whole name is no match.
        line.resize(at + name.size() - 1);
        EXPECT_EQ(MatchedInRoom(*matcher, line, name), kNoHost) << "cut, at " << at;
      }
    }
  }
}

// Two names whose keys' words give the same value to every hash the lookup
// tries ("AB..IJ" and "BA..JI": the same bytes flipped in both words) leave
// the table to the automaton, which must still find each.
TEST(HostMatcher, NamesNoHashPartsAreWalked) {
  auto table = TableOf({"ABCDEFGHIJ", "BACDEFGHJI", "HOST"});
  auto matcher = BuiltFor(*table);
  EXPECT_FALSE(matcher->LooksUpWholeNames());
  for (const std::string line : {"..BACDEFGHJI..", "ABCDEFGHIJ", "BACDEFGHJ HOST", "xBACDEFGHJIABCDEFGHIJ"}) {
    EXPECT_EQ(MatchedInRoom(*matcher, line, "ABCDEFGHIJ"), MatchHostPlain(*table, line.data(), line.size())) << line;
  }
  // Without the pair the same names are looked up.
  EXPECT_TRUE(BuiltFor(*TableOf({"ABCDEFGHIJ", "HOST"}))->LooksUpWholeNames());
}

// 100 names of 21 bytes without common prefixes fill every state there is.
TEST(HostMatcher, FullTableOfLongestNames) {
  RandomTables random(7);
  std::string alphabet;
  for (int byte = 1; byte < 256; ++byte) alphabet += static_cast<char>(byte);
  std::vector<std::string> names;
  for (int i = 0; i < kHostCount; ++i) {
    std::string name = random.Bytes(HostMatcher::kNameLength, alphabet);
    name[0] = static_cast<char>(i + 1);
    names.push_back(name);
  }
  auto table = TableOf(names);
  auto matcher = BuiltFor(*table);
  for (int i = 0; i < kHostCount; ++i) {
    const std::string line = "<" + names[static_cast<size_t>(i)] + ">";
    EXPECT_EQ(matcher->Match(line.data(), line.size()),
              MatchHostPlain(*table, line.data(), line.size()));
    EXPECT_LE(matcher->Match(line.data(), line.size()), i);
  }
  const std::string cut = names[42].substr(1);
  EXPECT_EQ(matcher->Match(cut.data(), cut.size()),
            MatchHostPlain(*table, cut.data(), cut.size()));
}

}  // namespace
