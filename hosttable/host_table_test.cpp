/*
 * Checks how the bytes of HOST.DAT become a HostTable, and which carrier texts count as NTT. Most
 * tests start from BlankLines, change single lines through Field, turn them into bytes with Join
 * and pass those to Read, which fills the fixture's table through a temporary file.
 * ExpectNeverFilledIn then confirms that rows the test did not touch kept their defaults. The
 * remaining tests feed a truncated file, an unreadable one, or a bare HostEntry.
 */
#include "hosttable/host_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "files/text_reader.h"

namespace {

// Shift-JIS bytes: the file code knows no other encoding.
const std::string kNtt(kNttCarrier);
const std::string kNewCarrier = "\x90\x56\x93\x64\x93\x64";  // "新電電"
const std::string kNifty = "\x83\x6A\x83\x74\x83\x65\x83\x42";  // "ニフティ"

// The 402 field texts of a table whose rows were never filled in.
std::vector<std::string> BlankLines() {
  // 100 rows of four texts and two closing days make 402. The carrier is the one field whose blank
  // form is not empty.
  std::vector<std::string> lines;
  for (int i = 0; i < kHostCount; ++i) {
    lines.insert(lines.end(), {"", "", kNtt, ""});
  }
  lines.insert(lines.end(), {"", ""});
  return lines;
}

// Line numbers count from 1, entries from 0.
std::string& Field(std::vector<std::string>& lines, int entry, int field) {
  return lines[static_cast<size_t>(4 * entry + field)];
}

// With lastEnd false only the final line goes without its end; the others keep theirs.
std::string Join(const std::vector<std::string>& lines,
                 const std::string& lineEnd = "\r\n", bool lastEnd = true) {
  std::string bytes;
  for (size_t i = 0; i < lines.size(); ++i) {
    bytes += lines[i];
    if (i + 1 < lines.size() || lastEnd) bytes += lineEnd;
  }
  return bytes;
}

// Reads the bytes as HOST.DAT into a table first filled with junk, so every
// field the reader leaves alone shows.
class HostTableFile : public ::testing::Test {
 protected:
  // The checks in here are EXPECT and not ASSERT, because a fatal assertion can only be used in a
  // function returning void.
  bool Read(const std::string& bytes) {
    std::string path = ::testing::TempDir() + "host_table_XXXXXX";
    // mkstemp replaces the six X's in place, so path holds the real name from here on.
    int fd = mkstemp(path.data());
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
    close(fd);
    TextReader reader;
    EXPECT_EQ(reader.Open(path.c_str()).error, 0);
    // Done on every call, so a case in a loop cannot pass on values left by the one before. The
    // junk makes each closing day 32639, so a 0 found later must have been written by the reader.
    std::memset(&table, 0x7F, sizeof table);
    bool ok = ReadHostTable(reader, table).Ok();
    unlink(path.c_str());
    return ok;
  }

  // Both ends are included. The row number is printed with a failure, since one call may cover all
  // 100 rows.
  void ExpectNeverFilledIn(int first, int last) {
    for (int i = first; i <= last; ++i) {
      const HostEntry& entry = table.entries[i];
      EXPECT_STREQ(entry.centerName, "") << i;
      EXPECT_EQ(entry.nttSeconds, 0.0f) << i;
      EXPECT_EQ(std::string(entry.carrier), kNtt) << i;
      EXPECT_EQ(entry.newCarrierSeconds, 0.0f) << i;
    }
  }

  HostTable table;
};

TEST_F(HostTableFile, RowsNeverFilledIn) {
  ASSERT_TRUE(Read(Join(BlankLines())));
  ExpectNeverFilledIn(0, kHostCount - 1);
  EXPECT_TRUE(IsNttCarrier(table.entries[0]));
  EXPECT_EQ(table.nttClosingDay, 0);
  EXPECT_EQ(table.newCarrierClosingDay, 0);
}

TEST_F(HostTableFile, FieldsAsWritten) {
  std::vector<std::string> lines = BlankLines();
  // Twenty bytes and the line end make exactly the name's limit of 21, so this is the longest name
  // that does not push later fields along.
  const std::string twenty = "12345678901234567890";
  const std::string sjisName = "\x93\xFA\x8C\x6F\x82\x6C\x82\x68\x82\x77\x5C\x95\x5C";  // "日経ＭＩＸ\\表": 0x5C, also as a trail
  lines[0] = "PC-VAN";
  lines[1] = "22.5";
  Field(lines, 1, 0) = sjisName;
  Field(lines, 1, 2) = kNewCarrier;
  Field(lines, 1, 3) = "17";
  // A code above 3600 must come through as it is, without being capped or wrapped.
  Field(lines, 2, 1) = "3601";
  Field(lines, 99, 0) = twenty;
  Field(lines, 99, 1) = "16.5";
  ASSERT_TRUE(Read(Join(lines)));

  EXPECT_STREQ(table.entries[0].centerName, "PC-VAN");
  EXPECT_EQ(table.entries[0].nttSeconds, 22.5f);
  EXPECT_EQ(table.entries[0].newCarrierSeconds, 0.0f);
  EXPECT_EQ(std::string(table.entries[1].centerName), sjisName);
  EXPECT_EQ(table.entries[1].nttSeconds, 0.0f);
  EXPECT_EQ(std::string(table.entries[1].carrier), kNewCarrier);
  EXPECT_EQ(table.entries[1].newCarrierSeconds, 17.0f);
  EXPECT_EQ(table.entries[2].nttSeconds, 3601.0f);
  EXPECT_EQ(std::string(table.entries[99].centerName), twenty);
  EXPECT_EQ(table.entries[99].nttSeconds, 16.5f);
  ExpectNeverFilledIn(3, 98);
}

TEST_F(HostTableFile, ClosingDays) {
  const struct {
    const char* line401;
    const char* line402;
    bool lastLineEnd;
    int16_t ntt, newCarrier;
  } cases[] = {
      {"", "", true, 0, 0},
      {"5", "10", true, 5, 10},
      {"31", "100", false, 31, 100},  // line 402 may fill its whole limit
      {"31", "100", true, 31, 100},
      {"\t5", " 7", true, 5, 7},
      {"", "abc", true, 0, 0},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines = BlankLines();
    lines[400] = c.line401;
    lines[401] = c.line402;
    ASSERT_TRUE(Read(Join(lines, "\r\n", c.lastLineEnd)));
    EXPECT_EQ(table.nttClosingDay, c.ntt) << c.line401;
    EXPECT_EQ(table.newCarrierClosingDay, c.newCarrier) << c.line402;
    // Row 99 comes directly before the closing days, so it would show a read that slipped by a
    // line.
    ExpectNeverFilledIn(99, 99);
  }
}

TEST_F(HostTableFile, OverlongNameShiftsEveryLaterFieldByOneLine) {
  std::vector<std::string> lines = BlankLines();
  // Names 100 to 199 are numeric so that they can be recognised when they land in a seconds field.
  for (int i = 0; i < kHostCount; ++i) {
    Field(lines, i, 0) = std::to_string(100 + i);
    Field(lines, i, 1) = "45";
    Field(lines, i, 3) = "17";
  }
  // The name read stops at 21 bytes, before the line end. The next read gets only that line end,
  // and from there each field receives the line before its own.
  Field(lines, 0, 0) = "ABCDEFGHIJKLMNOPQRSTU";  // 21 bytes
  lines[400] = "5";
  lines[401] = "20";
  ASSERT_TRUE(Read(Join(lines)));

  const HostEntry& first = table.entries[0];
  EXPECT_STREQ(first.centerName, "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(first.nttSeconds, 0.0f);  // the left-over line end
  EXPECT_STREQ(first.carrier, "45");
  EXPECT_EQ(first.newCarrierSeconds, 0.0f);  // the carrier line
  // Row 1 starts with row 0's last line, "17", then takes its own name "101" as the NTT code and
  // its own "45" as the carrier. Its last read gets the carrier text, which is no number and gives
  // 0.
  for (int i = 1; i < kHostCount; ++i) {
    const HostEntry& entry = table.entries[i];
    EXPECT_STREQ(entry.centerName, "17") << i;
    EXPECT_EQ(entry.nttSeconds, static_cast<float>(100 + i)) << i;
    EXPECT_STREQ(entry.carrier, "45") << i;
    EXPECT_EQ(entry.newCarrierSeconds, 0.0f) << i;
  }
  EXPECT_EQ(table.nttClosingDay, 17);
  EXPECT_EQ(table.newCarrierClosingDay, 5);
}

TEST_F(HostTableFile, MissingLinesReadAsRowsNeverFilledIn) {
  const std::string entry0 = "PC-VAN\r\n22.5\r\n" + kNtt + "\r\n\r\n";
  const struct {
    const char* name;
    std::string bytes;
    const char* entry1Name;
  } cases[] = {
      {"empty file", "", ""},
      {"five lines", entry0 + "ASCII-NET\r\n", "ASCII-NET"},
      // The last byte taken is dropped, line end or not.
      {"last line without its end", entry0 + "ASCII-NET", "ASCII-NE"},
      {"ctrl-z ends the file", entry0 + "ASCII-NET\r\n\x1a" "36\r\n",
       "ASCII-NET"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Read(c.bytes)) << c.name;
    // The empty file has no entry 0 to compare, while the other cases all begin with its four
    // lines.
    if (!c.bytes.empty()) {
      EXPECT_STREQ(table.entries[0].centerName, "PC-VAN") << c.name;
      EXPECT_EQ(table.entries[0].nttSeconds, 22.5f) << c.name;
    }
    EXPECT_STREQ(table.entries[1].centerName, c.entry1Name) << c.name;
    // In the Ctrl-Z case this shows that the "36" behind the mark was not taken as entry 1's code.
    EXPECT_EQ(table.entries[1].nttSeconds, 0.0f) << c.name;
    EXPECT_EQ(std::string(table.entries[1].carrier), kNtt) << c.name;
    ExpectNeverFilledIn(2, kHostCount - 1);
    EXPECT_EQ(table.nttClosingDay, 0) << c.name;
    EXPECT_EQ(table.newCarrierClosingDay, 0) << c.name;
  }
}

TEST_F(HostTableFile, LoneLineFeedsReadLikeCrLf) {
  std::vector<std::string> lines = BlankLines();
  Field(lines, 0, 0) = "PC-VAN";
  Field(lines, 0, 1) = "22.5";
  Field(lines, 0, 2) = kNewCarrier;
  Field(lines, 0, 3) = "24";
  Field(lines, 50, 0) = kNifty;
  lines[400] = "20";
  lines[401] = "15";
  std::string mixed;
  for (size_t i = 0; i < lines.size(); ++i) {
    // Even indexes are names and carriers, odd ones are codes, so each row switches between the
    // two line ends.
    mixed += lines[i] + (i % 2 == 0 ? "\n" : "\r\n");
  }
  for (const std::string& bytes : {Join(lines, "\n"), mixed}) {
    ASSERT_TRUE(Read(bytes));
    EXPECT_STREQ(table.entries[0].centerName, "PC-VAN");
    EXPECT_EQ(table.entries[0].nttSeconds, 22.5f);
    EXPECT_EQ(std::string(table.entries[0].carrier), kNewCarrier);
    EXPECT_EQ(table.entries[0].newCarrierSeconds, 24.0f);
    EXPECT_EQ(std::string(table.entries[50].centerName), kNifty);
    // Rows 0 and 50 are the ones filled in, so the two ranges leave them out.
    ExpectNeverFilledIn(1, 49);
    ExpectNeverFilledIn(51, kHostCount - 1);
    EXPECT_EQ(table.nttClosingDay, 20);
    EXPECT_EQ(table.newCarrierClosingDay, 15);
  }
}

TEST_F(HostTableFile, ReadErrorIsReported) {
  // A regular file whose start cannot be read.
  TextReader reader;
  ASSERT_EQ(reader.Open("/proc/self/mem").error, 0);
  std::memset(&table, 0x7F, sizeof table);
  EXPECT_EQ(ReadHostTable(reader, table).error, EIO);
  // Even after a failed read each row holds the defaults and none of the junk, because
  // ReadHostTable converts what it got before returning the error.
  ExpectNeverFilledIn(0, kHostCount - 1);
}

TEST(IsNttCarrier, OnlyTheExactTextIsNtt) {
  const struct {
    std::string carrier;
    bool ntt;
  } cases[] = {
      {kNtt, true},
      {kNewCarrier, false},
      {"", false},
      {"NTT", false},
      {kNtt + " ", false},
      {" " + kNtt, false},
      {kNtt.substr(0, 4), false},                       // "ＮＴ"
      {"\x82\x8E\x82\x94\x82\x94", false},  // "ｎｔｔ"
  };
  for (const auto& c : cases) {
    // The entry starts zeroed and the longest case is seven bytes, so the copied text still ends
    // in a zero within the 8-byte field.
    HostEntry entry{};
    std::memcpy(entry.carrier, c.carrier.data(), c.carrier.size());
    // The comparison covers the six text bytes and the zero after them. That seventh byte is what
    // rejects the text with a trailing space.
    EXPECT_EQ(IsNttCarrier(entry), c.ntt) << c.carrier;
  }
}

}  // namespace
