#include "annotator/access_log_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "files/durable_file.h"
#include "signals/interrupt.h"
#include "testing/test_directory.h"

namespace {

using Status = AccessLogReader::Status;

class AccessLogReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log = dir + "/ACCESS.LOG";
    copyPath = dir + "/ACCESS.TEL";
  }
  void Append(const std::string& bytes) const {
    std::ofstream out(log, std::ios::binary | std::ios::app);
    out << bytes;
  }
  std::string Copied() const {
    std::ifstream in(copyPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Lines as they are, and the rest as CopyRest leaves it, to the end of
  // what is there now.
  Status ReadToEnd(AccessLogReader& reader, DurableFile& copy) const {
    for (;;) {
      if (reader.LinesEnded()) return reader.CopyRest(copy);
      char text[80];
      size_t length = 0;
      const Status status = reader.NextLine(text, length);
      if (status == Status::Line) {
        copy.WriteLine({text, length});
      } else if (status == Status::EmptyLine || status == Status::CtrlZ) {
        continue;
      } else {
        return status;
      }
    }
  }
  // What the run's last look appends to the finished copy.
  Status AppendToCopy(AccessLogReader& reader, bool& found) const {
    const int fd = open(copyPath.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    const Status status = reader.AppendWholeLines(fd, found);
    close(fd);
    return status;
  }
  // The copy of a log of `first` read to its end and finished, then of what
  // is appended as the run's last look finds it.
  std::string CopyOf(const std::string& first, const std::string& appended) const {
    unlink(log.c_str());
    Append(first);
    AccessLogReader reader;
    EXPECT_TRUE(reader.Open(log.c_str()).Ok());
    DurableFile copy;
    EXPECT_TRUE(copy.Create(copyPath.c_str(), 0644).Ok());
    EXPECT_EQ(ReadToEnd(reader, copy), Status::End);
    reader.CopyLastRestByte(copy);
    EXPECT_TRUE(copy.Finish().Ok());
    Append(appended);
    bool found = false;
    EXPECT_EQ(AppendToCopy(reader, found), Status::End);
    EXPECT_EQ(found, !appended.empty());
    return Copied();
  }
  TestDirectory scratch{"access_log_reader_test"};
  std::string dir = scratch.Path(), log, copyPath;
};

// A part line at the size the log had when it was opened is a line still
// being written once the log has grown past it: it is no line of the run,
// and goes over whole with the look after the end. Where the log has not
// grown, it is the last line, as ever.
TEST_F(AccessLogReaderTest, APartLineAtTheOpeningSizeWaitsWhenTheLogGrew) {
  for (const bool grows : {true, false}) {
    SCOPED_TRACE(grows ? "grows" : "stays");
    unlink(log.c_str());
    unlink(copyPath.c_str());
    Append("first\r\nNOWHERE-NET 96/07/");
    AccessLogReader reader;
    ASSERT_TRUE(reader.Open(log.c_str()).Ok());
    if (grows) Append("22 14:00:00\r\n");
    DurableFile copy;
    ASSERT_TRUE(copy.Create(copyPath.c_str(), 0644).Ok());
    EXPECT_EQ(ReadToEnd(reader, copy), Status::End);
    reader.CopyLastRestByte(copy);
    ASSERT_TRUE(copy.Finish().Ok());
    EXPECT_EQ(Copied(), grows ? "first\r\n" : "first\r\nNOWHERE-NET 96/07/\r\n");
    bool found = false;
    EXPECT_EQ(AppendToCopy(reader, found), Status::End);
    EXPECT_EQ(found, grows);
    EXPECT_EQ(Copied(), grows ? "first\r\nNOWHERE-NET 96/07/22 14:00:00\r\n" : "first\r\nNOWHERE-NET 96/07/\r\n");
  }
}

// Only ZQT's two lengths, ended by CR LF, with the lookahead read and no
// Ctrl-Z in it nor the noted byte in the text, are offered where they
// stand; every other line is left to NextLine, the log where it was.
TEST_F(AccessLogReaderTest, OnlyACommonLineIsOfferedWhereItStands) {
  const std::string a67(67, 'A'), a68(68, 'A');
  const std::string rest = std::string(70, 'R') + "\r\n";
  const struct {
    std::string line;
    size_t length;  // 0: not offered
    std::string after;
  } cases[] = {
      {a67 + "\r\n", 67, rest},
      {a68 + "\r\n", 68, rest},
      {a68 + "\n", 0, rest},                      // a lone LF
      {a67 + "\n", 0, rest},
      {std::string(66, 'A') + "\r\n", 0, rest},   // other lengths
      {std::string(69, 'A') + "\r\n", 0, rest},
      {"A\n" + std::string(65, 'A') + "\r\n", 0, rest},  // a line end before
      {std::string(30, 'A') + "\xC3" + std::string(37, 'A') + "\r\n", 0, rest},  // the noted byte
      {std::string(66, 'A') + "\xC3" + "A\r\n", 0, rest},
      {a68 + "\r\n", 0, "\x1A" + rest},            // a Ctrl-Z within the lookahead
      {a68 + "\r\n", 0, "R\r\n"},                 // the lookahead not there
  };
  for (const auto& c : cases) {
    unlink(log.c_str());
    Append("first\r\n" + c.line + c.after);
    AccessLogReader reader;
    ASSERT_TRUE(reader.Open(log.c_str()).Ok());
    reader.NoteByte('\xC3');
    char text[80];
    size_t length = 0;
    ASSERT_EQ(reader.NextLine(text, length), Status::Line);  // fills the buffer
    size_t offered = 0;
    const char* at = reader.Here();
    const bool common = at < reader.CommonLinesEnd() && reader.CommonLines().At(at, offered);
    if (c.length == 0) {
      EXPECT_FALSE(common) << c.line;
      ASSERT_EQ(reader.NextLine(text, length), Status::Line) << c.line;
    } else {
      ASSERT_TRUE(common) << c.line;
      EXPECT_EQ(offered, c.length);
      EXPECT_EQ(std::string(at, offered), c.line.substr(0, c.length));
      reader.PassCommonLinesTo(at + offered + 2);
      ASSERT_EQ(reader.NextLine(text, length), Status::Line);
      EXPECT_EQ(std::string(text, length), rest.substr(0, rest.size() - 2));
    }
  }
}

// Common lines taken one after another, up to CommonLinesEnd, are each
// offered whole: every line whose
// lookahead lies within the log, of either length in any order, and none
// whose lookahead is not there, which NextLine reads.
TEST_F(AccessLogReaderTest, CommonLinesBeforeTheirEndAreOfferedOneAfterAnother) {
  for (const char* lengths : {"7777777777", "8888888888", "7878887787"}) {
    std::vector<std::string> lines;
    std::string text = "first\r\n";
    size_t offeredLines = 0;
    for (int round = 0; round < 4; ++round) {
      for (const char* kind = lengths; *kind != 0; ++kind) {
        std::string line(*kind == '7' ? 67 : 68, static_cast<char>('a' + lines.size() % 26));
        lines.push_back(line);
        text += line + "\r\n";
      }
    }
    text += "END\r\n";
    size_t at = std::string("first\r\n").size();
    for (const std::string& line : lines) {
      if (at + AccessLogReader::kLineLookahead <= text.size()) ++offeredLines;
      at += line.size() + 2;
    }
    unlink(log.c_str());
    Append(text);
    AccessLogReader reader;
    ASSERT_TRUE(reader.Open(log.c_str()).Ok());
    reader.NoteByte('\xC3');
    char buffer[80];
    size_t length = 0;
    ASSERT_EQ(reader.NextLine(buffer, length), Status::Line);
    size_t taken = 0;
    const char* line = reader.Here();
    for (const char* end = reader.CommonLinesEnd(); line < end; ++taken) {
      size_t offered = 0;
      ASSERT_TRUE(reader.CommonLines().At(line, offered)) << lengths << " line " << taken;
      ASSERT_LT(taken, lines.size());
      EXPECT_EQ(std::string(line, offered), lines[taken]) << lengths;
      line += offered + 2;
    }
    reader.PassCommonLinesTo(line);
    EXPECT_EQ(taken, offeredLines) << lengths;
    for (; taken < lines.size(); ++taken) {
      ASSERT_EQ(reader.NextLine(buffer, length), Status::Line);
      EXPECT_EQ(std::string(buffer, length), lines[taken]);
    }
    ASSERT_EQ(reader.NextLine(buffer, length), Status::Line);
    EXPECT_EQ(std::string(buffer, length), "END");
  }
}

// What is appended after the end goes over as it is, a whole line at a
// time: a line still being written waits for a later look.
// The noted byte counts only within a line's text: not in its line end,
// nor in the next line that the same blocks hold, on the quick path (a
// whole lookahead read) and on the other (the log's last lines).
TEST_F(AccessLogReaderTest, TellsWhetherALineHoldsTheNotedByte) {
  const std::string pad(60, 'x');
  const struct {
    std::string line;
    bool holds;
  } lines[] = {
      {pad + "\xC3", true},           // its last byte
      {pad + "a", false},              // the next line's first byte is it
      {"\xC3" + pad, true},           // its first
      {pad + std::string(16, 'y'), false},  // the next line's within the same 80 bytes
      {"\xC3", true},
      {pad, false},                    // the short last lines
      {"z\xC3z", true},
      {"end", false},  // no line end
  };
  std::string bytes;
  for (const auto& line : lines) bytes += line.line + "\r\n";
  bytes.resize(bytes.size() - 2);
  Append(bytes);
  AccessLogReader reader;
  ASSERT_TRUE(reader.Open(log.c_str()).Ok());
  reader.NoteByte('\xC3');
  for (const auto& line : lines) {
    char text[80];
    size_t length = 0;
    ASSERT_EQ(reader.NextLine(text, length), Status::Line) << line.line;
    EXPECT_EQ(std::string(text, length), line.line);
    EXPECT_EQ(reader.LineHoldsNotedByte(), line.holds) << line.line;
  }
}

TEST_F(AccessLogReaderTest, ALookAfterTheEndAppendsWholeLines) {
  Append("one\r\n");
  AccessLogReader reader;
  ASSERT_TRUE(reader.Open(log.c_str()).Ok());
  DurableFile copy;
  ASSERT_TRUE(copy.Create(copyPath.c_str(), 0644).Ok());
  EXPECT_EQ(ReadToEnd(reader, copy), Status::End);
  ASSERT_TRUE(copy.Finish().Ok());
  bool found = true;
  EXPECT_EQ(AppendToCopy(reader, found), Status::End);
  EXPECT_FALSE(found) << "nothing came yet";
  Append("two\nthree");
  EXPECT_EQ(AppendToCopy(reader, found), Status::End);
  EXPECT_TRUE(found);
  EXPECT_EQ(Copied(), "one\r\ntwo\n");
  Append("\r\n");
  EXPECT_EQ(AppendToCopy(reader, found), Status::End);
  EXPECT_EQ(Copied(), "one\r\ntwo\nthree\r\n");
}

// The rest after an empty line or a Ctrl-Z goes over as it is, whenever it
// came; an end mark is left out only while it is the last byte.
TEST_F(AccessLogReaderTest, TheRestKeepsItsEndMarkOnlyUntilMoreComes) {
  struct Case {
    const char* what;
    std::string first, appended, copied;
  };
  const Case cases[] = {
      {"after an empty line", "a\r\n\r\nrest\x1A", "more\r\n", "a\r\n\r\nrest\x1Amore\r\n"},
      {"after an empty line, nothing more", "a\r\n\r\nrest\x1A", "", "a\r\n\r\nrest"},
      {"a mark alone after the text", "a\r\n\x1A", "late\r\n", "a\r\n\x1Alate\r\n"},
      {"a mark alone, nothing more", "a\r\n\x1A", "", "a\r\n"},
      {"the rest grows by a line", "a\r\n\r\nx", "y\n", "a\r\n\r\nxy\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CopyOf(c.first, c.appended), c.copied);
  }
}

// Whatever follows an empty line or the Ctrl-Z that ends the reading goes
// over byte for byte; only a lone Ctrl-Z at the very end, the old end
// mark, is left out. A Ctrl-Z after another is data.
TEST_F(AccessLogReaderTest, WhatFollowsTheTextIsKeptButALoneEndMark) {
  const std::string longRest(70000, 'x');  // more than one read
  struct Case {
    const char* what;
    std::string log, copied;
  };
  const Case cases[] = {
      {"two marks after an empty line", "\r\n\x1A\x1A", "\r\n\x1A\x1A"},
      {"three after an empty line", "a\n\n\x1A\x1A\x1A", "a\r\n\n\x1A\x1A\x1A"},
      {"one after an empty line", "\r\n\x1A", "\r\n"},
      {"the rest, then two", "a\r\n\r\nx\x1A\x1A", "a\r\n\r\nx\x1A\x1A"},
      {"the rest, then one", "a\r\n\r\nx\x1A", "a\r\n\r\nx"},
      {"two after a line", "a\r\n\x1A\x1A", "a\r\n\x1A\x1A"},
      {"one alone", "\x1A", ""},
      {"two alone", "\x1A\x1A", "\x1A\x1A"},
      {"two and more after an empty line", "\n\x1A\x1A" "b", "\n\x1A\x1A" "b"},
      {"two after a rest longer than a read", "\r\n" + longRest + "\x1A\x1A", "\r\n" + longRest + "\x1A\x1A"},
      {"one after a rest longer than a read", "\r\n" + longRest + "\x1A", "\r\n" + longRest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CopyOf(c.log, ""), c.copied);
  }
}

// A log of one line of 4 MB of zero bytes: the copy must stop at its first
// failed write, and at a pending signal, instead of reading on.
TEST_F(AccessLogReaderTest, AnEndlessLineStopsAtAFailedWriteAndAtASignal) {
  unlink(log.c_str());
  const int endless = open(log.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(endless, 0);
  ASSERT_EQ(ftruncate(endless, 4 << 20), 0);
  close(endless);
  for (const bool signalled : {false, true}) {
    SCOPED_TRACE(signalled ? "signal" : "file too large");
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      InstallSignalPolicy();
      struct rlimit limit = {1 << 20, 1 << 20};
      if (!signalled && setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(10);
      AccessLogReader reader;
      if (!reader.Open(log.c_str()).Ok()) _exit(11);
      DurableFile copy;
      if (!copy.Create(copyPath.c_str(), 0644).Ok()) _exit(12);
      char text[80];
      size_t length = 0;
      if (reader.NextLine(text, length) != Status::LongLine) _exit(13);
      if (signalled) raise(SIGTERM);
      const Status status = reader.CopyLongLine(copy);
      if (signalled) _exit(status == Status::Cut ? 0 : 14);
      _exit(status == Status::Error && reader.Result().Ok() && copy.Result().error == EFBIG ? 0 : 15);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

}  // namespace
