/*
 * Runs TextReader over small files written byte for byte and compares the pieces it gives with
 * expected lists. ReadAll drives most of the line tests by calling ReadLine until it gives 0, so
 * they cover the split into lines and the end of the text together. The remaining tests take opens
 * that fail, a read that fails, and state that must not outlive Close.
 */
#include "files/text_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A file holding exactly the given bytes, removed again at the end.
class BytesFile {
 public:
  // mkstemp writes the final name over the X's in place, so path_ afterwards holds the name that
  // path() returns and the destructor removes.
  explicit BytesFile(const std::string& bytes) {
    path_ = ::testing::TempDir() + "text_reader_XXXXXX";
    int fd = mkstemp(path_.data());
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
    close(fd);
  }
  ~BytesFile() { unlink(path_.c_str()); }
  const char* path() const { return path_.c_str(); }

 private:
  std::string path_;
};

// Every line the reader gives until it gives nothing.
std::vector<std::string> ReadAll(TextReader& reader, size_t limit) {
  std::vector<std::string> lines;
  std::vector<char> buffer(limit);
  for (;;) {
    // A count of 0 is the sign to stop, so limit must be above 0: with 0 the reader stores nothing
    // and the loop would end before the text does.
    size_t count = reader.ReadLine(buffer.data(), limit);
    if (count == 0) break;
    EXPECT_LE(count, limit);
    // The buffer is reused and has no terminating zero, so the line is built from its count, which
    // also keeps zero bytes inside it.
    lines.emplace_back(buffer.data(), count);
  }
  return lines;
}

struct LineCase {
  const char* name;
  // A plain literal would be cut at its first zero byte when converted, which is why the case with
  // zero bytes uses the s suffix.
  std::string bytes;
  size_t limit;
  std::vector<std::string> lines;
};

TEST(TextReader, LineEndsLimitsAndCtrlZ) {
  using namespace std::string_literals;
  // In "line end left over" the first call stops at 3 bytes, before the CR; the second reads the
  // CR, finds the LF behind it and gives "\n" alone; the third gives "d\n". Literals are split
  // after \x1a because the letters a to f that follow would be read as more hex digits.
  const LineCase cases[] = {
      {"crlf", "ab\r\ncd\r\n", 10, {"ab\n", "cd\n"}},
      {"lone lf, last line without end", "ab\ncd", 10, {"ab\n", "cd"}},
      {"lone cr is data", "a\rb\r\n", 10, {"a\rb\n"}},
      {"cr then crlf", "ab\r\r\n", 10, {"ab\r\n"}},
      {"cr at the end of the file", "ab\r", 10, {"ab\r"}},
      {"empty lines", "\r\n\n\r\n", 10, {"\n", "\n", "\n"}},
      {"empty file", "", 10, {}},
      {"ctrl-z ends the text", "ab\x1a" "cd\r\n", 10, {"ab"}},
      {"ctrl-z first", "\x1a" "ab\r\n", 10, {}},
      {"cr before ctrl-z is data", "ab\r\x1a\n", 10, {"ab\r"}},
      {"long line is split", "abcdef\r\n", 4, {"abcd", "ef\n"}},
      {"line end left over", "abc\r\nd\r\n", 3, {"abc", "\n", "d\n"}},
      {"crlf counts as one byte", "ab\r\n", 3, {"ab\n"}},
      {"limit ends at a lone cr", "ab\rcd\n", 3, {"ab\r", "cd\n"}},
      {"limit one", "ab\r\n", 1, {"a", "b", "\n"}},
      {"zero bytes are data", "a\0b\n"s, 10, {"a\0b\n"s}},
      {"high bytes are data", "\x82\x6D\x5C\r\n", 10, {"\x82\x6D\x5C\n"}},
  };
  for (const LineCase& c : cases) {
    BytesFile file(c.bytes);
    TextReader reader;
    ASSERT_EQ(reader.Open(file.path()).error, 0) << c.name;
    EXPECT_EQ(ReadAll(reader, c.limit), c.lines) << c.name;
    char after[4];
    // The end has to last: a further call gives 0 again, even where bytes still follow a Ctrl-Z.
    EXPECT_EQ(reader.ReadLine(after, sizeof after), 0u) << c.name;
    EXPECT_EQ(reader.Result().error, 0) << c.name;
  }
}

// The CR of a CR LF may be the last byte of one buffer fill and its LF the
// first of the next.
TEST(TextReader, LineEndAcrossBufferFills) {
  const size_t fill = TextReader::kBufferSize;
  // With a fill of 4096, a head of 4094 puts CR and LF at the end of the first fill, 4095 parts
  // them, 4096 makes the CR the first byte of the second fill, and 4097 puts one 'a' before it
  // there.
  for (size_t before : {fill - 2, fill - 1, fill, fill + 1}) {
    const std::string head(before, 'a');
    // The CR is followed by an LF, an ordinary byte, a Ctrl-Z or nothing; only the LF may swallow
    // it.
    const struct {
      std::string bytes;
      std::vector<std::string> lines;
    } cases[] = {
        {head + "\r\nb\r\n", {head + "\n", "b\n"}},
        {head + "\rb\n", {head + "\rb\n"}},
        {head + "\r\x1a", {head + "\r"}},
        {head + "\r", {head + "\r"}},
    };
    for (const auto& c : cases) {
      BytesFile file(c.bytes);
      TextReader reader;
      ASSERT_EQ(reader.Open(file.path()).error, 0);
      // The limit is well above the longest line, so no split by length mixes with the effect of
      // the fill boundary.
      EXPECT_EQ(ReadAll(reader, 3 * fill), c.lines) << before;
    }
  }
}

// Many short lines over several fills, read in small pieces: every byte
// arrives once and in order, each CR LF as one '\n'.
TEST(TextReader, ManyLinesInPiecesKeepEveryByte) {
  std::string bytes;
  std::string expected;
  for (int i = 0; bytes.size() < 3 * TextReader::kBufferSize; ++i) {
    // Lengths run from 0 to 12 and the letter changes with each line, so a piece lost, doubled or
    // out of order shows in the joined text.
    std::string text(static_cast<size_t>(i % 13),
                     static_cast<char>('a' + i % 26));
    bytes += text + "\r\n";
    expected += text + "\n";
  }
  BytesFile file(bytes);
  TextReader reader;
  ASSERT_EQ(reader.Open(file.path()).error, 0);
  std::string joined;
  for (const std::string& piece : ReadAll(reader, 5)) {
    // A piece below the limit must end its line: 12 letters and their line end arrive as 5, 5 and
    // 3 bytes.
    EXPECT_TRUE(piece.size() == 5 || piece.back() == '\n') << piece;
    joined += piece;
  }
  EXPECT_EQ(joined, expected);
}

TEST(TextReader, AFailedOpenSaysWhy) {
  BytesFile file("a\r\n");
  const struct {
    const char* what;
    std::string path;
    int error;
  } cases[] = {
      {"missing", "/nonexistent-dir/HOST.DAT", ENOENT},
      {"through a file", std::string(file.path()) + "/HOST.DAT", ENOTDIR},
      {"a name too long", "/tmp/" + std::string(300, 'n'), ENAMETOOLONG},
  };
  for (const auto& c : cases) {
    TextReader reader;
    EXPECT_EQ(reader.Open(c.path.c_str()).error, c.error) << c.what;
    EXPECT_FALSE(reader.IsOpen()) << c.what;
    char buffer[4];
    EXPECT_EQ(reader.ReadLine(buffer, sizeof buffer), 0u) << c.what;
    EXPECT_EQ(reader.Result().error, 0) << c.what;  // no read failed
  }
}

// The open's errno travels out as the exit status of a child process, so the change of user never
// touches the test process. A setuid that fails exits with 255, which cannot pass for EACCES.
TEST(TextReader, AFileWithoutReadPermissionSaysSo) {
  BytesFile file("a\r\n");
  ASSERT_EQ(chmod(file.path(), 0), 0);
  // The superuser reads everything: the open runs as nobody then.
  EXPECT_EXIT(
      {
        if (geteuid() == 0 && setuid(65534) != 0) _exit(255);
        TextReader reader;
        _exit(reader.Open(file.path()).error);
      },
      ::testing::ExitedWithCode(EACCES), "");
}

TEST(TextReader, ReadErrorIsReported) {
  // A regular file whose start cannot be read: read(2) fails with EIO.
  TextReader reader;
  ASSERT_EQ(reader.Open("/proc/self/mem").error, 0);
  char buffer[4];
  // ReadLine gives 0 here just as at a normal end; only Result tells the two apart.
  EXPECT_EQ(reader.ReadLine(buffer, sizeof buffer), 0u);
  EXPECT_EQ(reader.Result().error, EIO);
}

TEST(TextReader, CloseAndReopenStartAfresh) {
  BytesFile first("one\r\ntwo\r\n");
  BytesFile second("three\r\n");
  TextReader reader;
  ASSERT_EQ(reader.Open(first.path()).error, 0);
  char buffer[8];
  // "one\r\n" is 5 bytes on disk but counts as 4. "two" is still unread when Close comes, and must
  // not turn up afterwards.
  ASSERT_EQ(reader.ReadLine(buffer, sizeof buffer), 4u);
  reader.Close();
  EXPECT_FALSE(reader.IsOpen());
  EXPECT_EQ(reader.ReadLine(buffer, sizeof buffer), 0u);
  ASSERT_EQ(reader.Open(second.path()).error, 0);
  EXPECT_EQ(ReadAll(reader, 8), std::vector<std::string>{"three\n"});
}

}  // namespace
