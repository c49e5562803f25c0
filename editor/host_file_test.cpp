#include "editor/host_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/sjis.h"
#include "files/file_refusals.h"
#include "files/run_lock.h"
#include "testing/test_directory.h"

namespace {

const std::string kNtt = Sjis("ＮＴＴ");
const std::string kNewCarrier = Sjis("新電電");

// The 400 row lines of a table never filled in, then the closing days.
std::vector<std::string> DefaultLines(const std::string& nttDay = "", const std::string& newDay = "") {
  std::vector<std::string> lines;
  for (int i = 0; i < kRowCount; ++i) lines.insert(lines.end(), {"", "", kNtt, ""});
  lines.insert(lines.end(), {nttDay, newDay});
  return lines;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

class HostFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = dir + "/HOST.DAT";
    std::memset(&editor, 0x7F, sizeof editor);  // every field the reader leaves alone shows
  }
  void WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
  }
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void ExpectRow(int row, const std::string& name, const std::string& ntt, const std::string& carrier,
                 const std::string& newCarrier) const {
    SCOPED_TRACE("row " + std::to_string(row));
    const HostTextEntry& entry = editor.hostTable[row];
    EXPECT_EQ(std::string(entry.centerName), name);
    EXPECT_EQ(std::string(entry.nttSeconds), ntt);
    EXPECT_EQ(std::string(entry.carrier), carrier);
    EXPECT_EQ(std::string(entry.newCarrierSeconds), newCarrier);
  }
  TestDirectory scratch{"host_file_test"};
  std::string dir = scratch.Path();
  std::string path;
  EditorState editor;
};

TEST_F(HostFileTest, ReadsEveryFieldAsText) {
  std::vector<std::string> lines = DefaultLines("20", "10");
  const std::string twenty = Sjis("ＡＢＣＤＥＦＧＨＩＪ");  // 20 bytes, read back whole
  lines[0] = twenty;
  lines[1] = "22.5";
  lines[4] = "100%s";
  lines[5] = "";
  lines[6] = kNewCarrier;
  lines[7] = "17";
  lines[396] = "LAST";
  lines[397] = "3601";
  WriteFile("HOST.DAT", Join(lines));
  ASSERT_EQ(ReadHostFile(path.c_str(), editor).error, 0);
  ExpectRow(0, twenty, "22.5", kNtt, "");
  ExpectRow(1, "100%s", "", kNewCarrier, "17");
  ExpectRow(50, "", "", kNtt, "");
  ExpectRow(99, "LAST", "3601", kNtt, "");
}

TEST_F(HostFileTest, ALineOverItsLimitShiftsEveryLaterField) {
  std::vector<std::string> lines = DefaultLines();
  lines[0] = "ABCDEFGHIJKLMNOPQRSTU";  // 21 bytes: the line end is left over
  lines[1] = "90";
  lines[4] = "NEXT";
  lines[5] = "45";
  WriteFile("HOST.DAT", Join(lines));
  ASSERT_EQ(ReadHostFile(path.c_str(), editor).error, 0);
  // The 21 bytes read lose their last; the line end left over is the NTT code.
  ExpectRow(0, "ABCDEFGHIJKLMNOPQRST", "", "90", kNtt);
  ExpectRow(1, "", "NEXT", "45", kNtt);
  ExpectRow(2, "", "", "", kNtt);
}

TEST_F(HostFileTest, ShortFilesGiveTheDefaultRowForEveryMissingField) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> row0;
    std::vector<std::string> row1;
  };
  const Case cases[] = {
      {"empty", "", {"", "", kNtt, ""}, {"", "", kNtt, ""}},
      {"five lines", "A\r\n90\r\n" + kNtt + "\r\n\r\nB\r\n", {"A", "90", kNtt, ""}, {"B", "", kNtt, ""}},
      // Every read drops its last byte, the last line's too.
      {"no last line end", "A\r\n16", {"A", "1", kNtt, ""}, {"", "", kNtt, ""}},
      {"LF only", "A\n45\n", {"A", "45", kNtt, ""}, {"", "", kNtt, ""}},
      {"Ctrl-Z ends it", "A\r\n36\r\n\x1a" + kNewCarrier + "\r\n", {"A", "36", kNtt, ""}, {"", "", kNtt, ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("HOST.DAT", c.bytes);
    std::memset(&editor, 0x7F, sizeof editor);
    ASSERT_EQ(ReadHostFile(path.c_str(), editor).error, 0);
    ExpectRow(0, c.row0[0], c.row0[1], c.row0[2], c.row0[3]);
    ExpectRow(1, c.row1[0], c.row1[1], c.row1[2], c.row1[3]);
    ExpectRow(99, "", "", kNtt, "");
  }
}

TEST_F(HostFileTest, AFileThatCannotBeReadIsReported) {
  EXPECT_EQ(ReadHostFile(path.c_str(), editor).error, ENOENT);
  ASSERT_EQ(symlink("/proc/self/mem", path.c_str()), 0);
  EXPECT_EQ(ReadHostFile(path.c_str(), editor).error, EIO);  // opens, but cannot be read
  ASSERT_EQ(unlink(path.c_str()), 0);
  ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
  EXPECT_EQ(ReadHostFile(path.c_str(), editor).error, kNotRegularFile);
}

class WriteHostFileTest : public HostFileTest {
 protected:
  void SetUp() override {
    HostFileTest::SetUp();
    FillDefaultRows(editor);
    SetField(editor.hostTable[0].centerName, Sjis("ＰＣ－ＶＡＮ 100%s"));
    SetField(editor.hostTable[0].nttSeconds, "16");
    SetField(editor.hostTable[1].centerName, "NIFTY");
    SetField(editor.hostTable[1].carrier, kNewCarrier);
    SetField(editor.hostTable[1].newCarrierSeconds, "17");
    SetField(editor.hostTable[99].nttSeconds, "3601");
    SetField(editor.nttClosingDay, "31");
    SetField(editor.newCarrierClosingDay, "5%d");
  }
  std::string Expected() const {
    std::vector<std::string> lines = DefaultLines("31", "5%d");
    lines[0] = Sjis("ＰＣ－ＶＡＮ 100%s");
    lines[1] = "16";
    lines[4] = "NIFTY";
    lines[6] = kNewCarrier;
    lines[7] = "17";
    lines[397] = "3601";
    return Join(lines);
  }
};

TEST_F(WriteHostFileTest, WritesThe402LinesByteForByte) {
  WriteFile("HOST.DAT", "an older table\r\n");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_EQ(WriteHostFile(path.c_str(), editor).error, 0);
  EXPECT_EQ(ReadFile("HOST.DAT"), Expected());
  struct stat status{};
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);  // the replaced file's mode
  EXPECT_NE(access((path + ".tmp").c_str(), F_OK), 0);

  const EditorState written = editor;
  std::memset(&editor, 0, sizeof editor);
  ASSERT_EQ(ReadHostFile(path.c_str(), editor).error, 0);
  for (int row = 0; row < kRowCount; ++row) {
    const HostTextEntry& entry = written.hostTable[row];
    ExpectRow(row, entry.centerName, entry.nttSeconds, entry.carrier, entry.newCarrierSeconds);
  }
}

TEST_F(WriteHostFileTest, AFailedWriteLeavesTheOldFileAsItWas) {
  WriteFile("HOST.DAT", "the table of yesterday\r\n");
  // The fresh copy cannot be made where a directory stands in its way.
  ASSERT_EQ(mkdir((path + ".tmp").c_str(), 0755), 0);
  EXPECT_EQ(WriteHostFile(path.c_str(), editor).error, EISDIR);
  EXPECT_EQ(ReadFile("HOST.DAT"), "the table of yesterday\r\n");
  EXPECT_EQ(WriteHostFile((dir + "/no such directory/HOST.DAT").c_str(), editor).error, ENOENT);
  EXPECT_EQ(WriteHostFile("", editor).error, ENOENT);
  EXPECT_EQ(WriteHostFile((dir + "/" + std::string(PATH_MAX, 'd')).c_str(), editor).error, ENAMETOOLONG);
}

// A linked HOST.DAT stays a link, and the table it leads to is replaced,
// with its mode; a leftover copy of a killed save is no obstacle.
TEST_F(WriteHostFileTest, ALinkedTableStaysALinkAndALeftoverCopyIsNoObstacle) {
  ASSERT_EQ(mkdir((dir + "/zqt").c_str(), 0755), 0);
  WriteFile("zqt/HOST.DAT", "the table of yesterday\r\n");
  ASSERT_EQ(chmod((dir + "/zqt/HOST.DAT").c_str(), 0666), 0);
  WriteFile("zqt/HOST.DAT.tmp", "half a table from a killed save");
  ASSERT_EQ(chmod((dir + "/zqt/HOST.DAT.tmp").c_str(), 0400), 0);
  ASSERT_EQ(symlink("zqt/HOST.DAT", path.c_str()), 0);
  const mode_t umaskBefore = umask(022);
  ASSERT_EQ(WriteHostFile(path.c_str(), editor).error, 0);
  umask(umaskBefore);
  struct stat status{};
  ASSERT_EQ(lstat(path.c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  EXPECT_EQ(ReadFile("zqt/HOST.DAT"), Expected());
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0666u);
  EXPECT_NE(access((dir + "/zqt/HOST.DAT.tmp").c_str(), F_OK), 0);

  // A link to what is no regular file is left as it is.
  ASSERT_EQ(unlink(path.c_str()), 0);
  ASSERT_EQ(symlink("zqt", path.c_str()), 0);
  EXPECT_EQ(WriteHostFile(path.c_str(), editor).error, kNotRegularFile);
  ASSERT_EQ(lstat(path.c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
}

// Without the owner's write bit the table is not replaced, even for root,
// whom the system would let write it.
TEST_F(WriteHostFileTest, AReadOnlyTableStaysAsItIs) {
  WriteFile("HOST.DAT", "the table of yesterday\r\n");
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  EXPECT_EQ(WriteHostFile(path.c_str(), editor).error, kReadOnlyFile);
  EXPECT_EQ(ReadFile("HOST.DAT"), "the table of yesterday\r\n");
  EXPECT_NE(access((path + ".tmp").c_str(), F_OK), 0);
}

// A save in progress holds its copy: another save leaves it alone and says
// why; once the holder is gone the copy is a leftover like any other.
TEST_F(WriteHostFileTest, ACopyHeldByAnotherSaveIsLeftAlone) {
  WriteFile("HOST.DAT", "the table of yesterday\r\n");
  int held = -1;
  ASSERT_TRUE(CreateLockedFile((path + ".tmp").c_str(), 0644, held).Ok());
  ASSERT_EQ(write(held, "theirs", 6), 6);
  EXPECT_EQ(WriteHostFile(path.c_str(), editor).error, kInUseByAnotherRun);
  EXPECT_EQ(ReadFile("HOST.DAT"), "the table of yesterday\r\n");
  EXPECT_EQ(ReadFile("HOST.DAT.tmp"), "theirs");
  close(held);
  EXPECT_EQ(WriteHostFile(path.c_str(), editor).error, 0);
  EXPECT_EQ(ReadFile("HOST.DAT"), Expected());
  EXPECT_NE(access((path + ".tmp").c_str(), F_OK), 0);
}

// Two saves at the same moment, 60 times: each saves whole or fails for
// the other, and the table is one whole table at every moment.
TEST_F(WriteHostFileTest, SavesAtTheSameMomentEachSaveWholeOrSayWhy) {
  WriteFile("HOST.DAT", Expected());
  int saved = 0;
  int refused = 0;
  for (int round = 0; round < 60; ++round) {
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t savers[2];
    for (pid_t& saver : savers) {
      saver = fork();
      if (saver == 0) {
        char byte;
        close(go[1]);
        if (read(go[0], &byte, 1) != 0) _exit(3);
        const int error = WriteHostFile(path.c_str(), editor).error;
        _exit(error == 0 ? 0 : error == kInUseByAnotherRun ? 1 : 2);
      }
    }
    close(go[0]);
    close(go[1]);  // both start now
    for (const pid_t saver : savers) {
      int status = 0;
      ASSERT_EQ(waitpid(saver, &status, 0), saver);
      ASSERT_TRUE(WIFEXITED(status));
      ASSERT_LT(WEXITSTATUS(status), 2) << "round " << round;
      (WEXITSTATUS(status) == 0 ? saved : refused) += 1;
    }
    ASSERT_EQ(ReadFile("HOST.DAT"), Expected()) << "round " << round;
    ASSERT_NE(access((path + ".tmp").c_str(), F_OK), 0) << "round " << round;
  }
  EXPECT_GE(saved, 60);
  EXPECT_EQ(saved + refused, 120);
}

}  // namespace
