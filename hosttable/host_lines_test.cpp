#include "hosttable/host_lines.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/durable_file.h"
#include "files/text_reader.h"
#include "testing/test_directory.h"

namespace {

const std::string kNtt(kNttCarrier);
const std::string kNewCarrier = "\x90\x56\x93\x64\x93\x64";  // "新電電"

class HostLines : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_ + "/HOST.DAT";
  }

  void WriteBytes(const std::string& bytes) const { std::ofstream(path_, std::ios::binary) << bytes; }
  std::string FileBytes() const {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Reads the file into reads first filled with junk, so a field left alone shows.
  FileResult Read() {
    TextReader reader;
    EXPECT_EQ(reader.Open(path_.c_str()).error, 0);
    std::memset(static_cast<void*>(&file_), 0x7F, sizeof file_);
    return ReadHostLines(reader, file_);
  }

  TestDirectory scratch_{"host_lines_test"};
  std::string dir_ = scratch_.Path();
  std::string path_;
  HostFileRead file_;
};

// Every field of the never-filled row, then the closing days.
std::vector<std::string> BlankLines() {
  std::vector<std::string> lines;
  for (int i = 0; i < kHostCount; ++i) lines.insert(lines.end(), {"", "", kNtt, ""});
  lines.insert(lines.end(), {"", ""});
  return lines;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

TEST_F(HostLines, WhatIsWrittenIsReadBack) {
  std::vector<std::string> lines = BlankLines();
  lines[0] = "\x93\xFA\x8C\x6F\x5C\x95\x5C 100%s";  // "日経\表 100%s": 0x5C and a format, as data
  lines[1] = "16.5";
  lines[4] = "12345678901234567890";  // the longest name
  lines[6] = kNewCarrier;
  lines[7] = "17";
  lines[399] = "12345678";  // the longest code
  lines[400] = "31";
  lines[401] = "100";  // fills its limit: its line end is never read

  HostFileText text;
  for (int i = 0; i < kHostCount; ++i) {
    const std::string* row = &lines[static_cast<size_t>(4 * i)];
    text.rows[i] = {row[0], row[1], row[2], row[3]};
  }
  text.nttClosingDay = lines[400];
  text.newCarrierClosingDay = lines[401];
  DurableFile out;
  ASSERT_EQ(out.Create(path_.c_str(), 0644).error, 0);
  WriteHostLines(out, text);
  ASSERT_EQ(out.Finish().error, 0);
  EXPECT_EQ(FileBytes(), Join(lines));

  ASSERT_EQ(Read().error, 0);
  for (int i = 0; i < kHostCount; ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    const HostRowRead& row = file_.rows[i];
    EXPECT_EQ(row.centerName.Text(), text.rows[i].centerName);
    EXPECT_EQ(row.nttSeconds.Text(), text.rows[i].nttSeconds);
    EXPECT_EQ(row.carrier.Text(), text.rows[i].carrier);
    EXPECT_EQ(row.newCarrierSeconds.Text(), text.rows[i].newCarrierSeconds);
    EXPECT_EQ(row.carrier.Bytes(), lines[static_cast<size_t>(4 * i + 2)] + "\n");  // the line end as one byte
  }
  EXPECT_EQ(file_.nttClosingDay.Bytes(), "31\n");
  // All three bytes are taken; the text, as for every field, drops the last.
  EXPECT_EQ(file_.newCarrierClosingDay.Bytes(), "100");
  EXPECT_EQ(file_.newCarrierClosingDay.Text(), "10");
}

TEST_F(HostLines, ALineOverItsLimitMovesEveryLaterFieldOneLineOn) {
  std::vector<std::string> lines = BlankLines();
  lines[0] = "ABCDEFGHIJKLMNOPQRSTU";  // 21 bytes before the line end
  lines[1] = "90";
  lines[4] = "NEXT";
  lines[5] = "1234567890";  // 10 bytes: the limit is 9, line end included
  WriteBytes(Join(lines));
  ASSERT_EQ(Read().error, 0);
  const HostRowRead* rows = file_.rows;
  EXPECT_EQ(rows[0].centerName.Bytes(), "ABCDEFGHIJKLMNOPQRSTU");
  EXPECT_EQ(rows[0].centerName.Text(), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(rows[0].nttSeconds.Bytes(), "\n");  // what the name left over
  EXPECT_EQ(rows[0].nttSeconds.Text(), "");
  EXPECT_EQ(rows[0].carrier.Bytes(), "90\n");
  EXPECT_EQ(rows[0].newCarrierSeconds.Bytes(), kNtt + "\n");
  EXPECT_EQ(rows[1].centerName.Bytes(), "\n");
  EXPECT_EQ(rows[1].nttSeconds.Bytes(), "NEXT\n");
  EXPECT_EQ(rows[1].carrier.Bytes(), "1234567");  // the carrier's limit is 7
  EXPECT_EQ(rows[1].newCarrierSeconds.Bytes(), "890\n");
  EXPECT_EQ(rows[2].centerName.Bytes(), kNtt + "\n");
  // Two lines late by the end: the closing days share row 99's carrier line.
  EXPECT_EQ(file_.nttClosingDay.Bytes(), kNtt.substr(0, 3));
  EXPECT_EQ(file_.newCarrierClosingDay.Bytes(), kNtt.substr(3));
}

TEST_F(HostLines, WhatTheFileLacksReadsAsTheRowNeverFilledIn) {
  const struct {
    const char* what;
    std::string bytes;
    std::string row0Seconds;  // the text of row 0's NTT code
  } cases[] = {
      {"empty", "", ""},
      {"two lines", "A\r\n45\r\n", "45"},
      {"no last line end", "A\r\n16", "1"},  // the last byte taken is dropped all the same
      {"Ctrl-Z ends it", "A\r\n36\r\n\x1a" "B\r\n", "36"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(c.bytes);
    ASSERT_EQ(Read().error, 0);
    EXPECT_EQ(file_.rows[0].nttSeconds.Text(), c.row0Seconds);
    for (int i = 0; i < kHostCount; ++i) {
      const HostRowRead& row = file_.rows[i];
      EXPECT_EQ(row.carrier.Bytes(), "");
      EXPECT_EQ(row.carrier.Text(), kNtt);
      EXPECT_EQ(row.newCarrierSeconds.Text(), "");
      if (i > 0) {
        EXPECT_EQ(row.centerName.Text(), "");
      }
    }
    EXPECT_EQ(file_.nttClosingDay.Text(), "");
    EXPECT_EQ(file_.newCarrierClosingDay.Bytes(), "");
  }
}

TEST_F(HostLines, AReadErrorIsReported) {
  TextReader reader;
  ASSERT_EQ(reader.Open("/proc/self/mem").error, 0);  // a regular file whose start cannot be read
  EXPECT_EQ(ReadHostLines(reader, file_).error, EIO);
  EXPECT_EQ(file_.rows[99].carrier.Text(), kNtt);
}

}  // namespace
