/*
 * Tests LoadHostTable on real files in a scratch directory that is also the working directory, so
 * relative names and an empty argument list both lead there. The tests lay out files, call Load,
 * which spoils the editor state and builds argv, and check the result and, where it matters, the
 * rows, the save path and the error. HostDat and Index make the input; row 0 gets "90" seconds
 * only from HostDat, which tells the two sources apart.
 */
#include "editor/load_host_table.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/sjis.h"
#include "editor/host_file.h"
#include "program/failure_report.h"
#include "files/file_refusals.h"
#include "testing/test_directory.h"

namespace {

const std::string kNtt = Sjis("ＮＴＴ");

// 402 lines naming row 0 after `name`.
std::string HostDat(const std::string& name) {
  // Four lines to a row: name, NTT seconds, carrier, new-carrier seconds. The loop starts at 1
  // because row 0 is written here; with the two closing days that makes 4 + 99 * 4 + 2 = 402.
  std::string bytes = name + "\r\n90\r\n" + kNtt + "\r\n\r\n";
  for (int i = 1; i < kRowCount; ++i) bytes += "\r\n\r\n" + kNtt + "\r\n\r\n";
  return bytes + "20\r\n10\r\n";
}

// One record naming row 0 after `name`.
std::string Index(const std::string& name) { return "1\r\n*" + name + "\r\n3\r\n4\r\n"; }

// Runs in a directory of its own, so "no argument" means that directory.
class LoadHostTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Made once for each test, not for each case, so cleanup between cases has to leave it
    // standing.
    ASSERT_EQ(mkdir("sub", 0755), 0);
  }
  static void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  static std::string Read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The arguments come by value because argv points into these strings, which must live and stay
  // writable until LoadHostTable returns. An empty list gives argc 1, the run without an argument.
  LoadResult Load(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    static char program[] = "hostset";
    argv.push_back(program);
    for (std::string& argument : arguments) argv.push_back(argument.data());
    // Neither zero nor empty text, so a field the load forgets to set fails the checks, and
    // nothing carries over from an earlier load.
    std::memset(&editor, 0x7F, sizeof editor);
    return LoadHostTable(editor, static_cast<int>(argv.size()), argv.data());
  }
  // Must stay above dir, which is initialised from it: members are built in the order of their
  // declaration.
  TestDirectory scratch{"load_host_table_test", TestDirectory::kEnter};
  std::string dir = scratch.Path();
  EditorState editor;
};

TEST_F(LoadHostTableTest, PrefersHostDatThenTheIndexThenEmptyRows) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> arguments;
    std::string row0Name;
    std::string row0Ntt;
    std::string savePath;
  };
  // The save path follows the last argument: "B:sub\x" loses its drive, then its file name, and
  // gives "sub/HOST.DAT". A table found under another case keeps that name for the save; an index
  // never lends its name to it.
  const Case cases[] = {
      {"nothing there", {}, {}, "", "", "HOST.DAT"},
      {"only the index", {{"ZQT_AUTO.IDX", Index("FROM INDEX")}}, {}, "FROM INDEX", "", "HOST.DAT"},
      {"both", {{"ZQT_AUTO.IDX", Index("FROM INDEX")}, {"HOST.DAT", HostDat("FROM TABLE")}}, {}, "FROM TABLE",
       "90", "HOST.DAT"},
      {"a directory with a backslash", {{"sub/HOST.DAT", HostDat("SUB")}}, {"sub\\"}, "SUB", "90",
       "sub/HOST.DAT"},
      {"the index of a directory", {{"sub/ZQT_AUTO.IDX", Index("SUB INDEX")}}, {"sub/"}, "SUB INDEX", "",
       "sub/HOST.DAT"},
      {"a file in a directory", {{"sub/ZQT_AUTO.IDX", Index("SUB INDEX")}}, {"sub\\ACCESS.LOG"}, "SUB INDEX", "",
       "sub/HOST.DAT"},
      {"a directory without a slash is a file name", {{"HOST.DAT", HostDat("HERE")}}, {"sub"}, "HERE", "90",
       "HOST.DAT"},
      {"a drive alone", {{"HOST.DAT", HostDat("HERE")}}, {"A:"}, "HERE", "90", "HOST.DAT"},
      {"the last of two arguments", {{"sub/HOST.DAT", HostDat("SUB")}}, {"elsewhere/", "B:sub\\x"}, "SUB", "90",
       "sub/HOST.DAT"},
      {"nothing in the named directory", {{"HOST.DAT", HostDat("HERE")}}, {"sub/"}, "", "", "sub/HOST.DAT"},
      {"a missing directory, which the start refuses after the load", {}, {"nowhere/"}, "", "", "nowhere/HOST.DAT"},
      {"a table in lower case is saved over", {{"sub/host.dat", HostDat("SUB")}}, {"sub/"}, "SUB", "90",
       "sub/host.dat"},
      {"the upper-case table first", {{"Host.Dat", HostDat("MIXED")}, {"HOST.DAT", HostDat("UPPER")}}, {},
       "UPPER", "90", "HOST.DAT"},
      {"an index in mixed case", {{"Zqt_Auto.Idx", Index("FROM INDEX")}}, {}, "FROM INDEX", "", "HOST.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Empties sub but keeps the directory itself, so no file of the case before can be picked up.
    ASSERT_EQ(std::system("find . -mindepth 1 -maxdepth 1 ! -name sub -exec rm -rf {} +; rm -rf sub/*"), 0);
    for (const auto& [name, bytes] : c.files) Write(name, bytes);
    ASSERT_EQ(Load(c.arguments), LoadResult::Loaded);
    EXPECT_EQ(std::string(editor.hostTable[0].centerName), c.row0Name);
    EXPECT_EQ(std::string(editor.hostTable[0].nttSeconds), c.row0Ntt);
    // The last row shows that the whole table was filled, whichever source gave row 0.
    EXPECT_EQ(std::string(editor.hostTable[99].carrier), kNtt);
    EXPECT_EQ(std::string(editor.savePath), c.savePath);
    EXPECT_EQ(editor.currentRow, 0);
    // HostDat ends in "20" and "10", so empty days here also show that the file's own days are not
    // taken over.
    EXPECT_STREQ(editor.nttClosingDay, "");  // asked again at every save
    EXPECT_STREQ(editor.newCarrierClosingDay, "");
    EXPECT_EQ(editor.hostFileError, 0);
    for (const auto& [name, bytes] : c.files) EXPECT_EQ(Read(name), bytes);  // nothing is written
  }
}

TEST_F(LoadHostTableTest, AnIndexThatCannotBeReadCountsAsMissing) {
  ASSERT_EQ(mkdir("ZQT_AUTO.IDX", 0755), 0);
  ASSERT_EQ(Load({}), LoadResult::Loaded);
  EXPECT_STREQ(editor.hostTable[0].centerName, "");
  EXPECT_EQ(std::string(editor.hostTable[0].carrier), kNtt);
}

// Starting empty would overwrite the real table at the next save.
TEST_F(LoadHostTableTest, AHostDatThatCannotBeReadStopsTheStart) {
  // A readable index lies ready, so a load that wrongly fell back to it would return Loaded.
  Write("ZQT_AUTO.IDX", Index("FROM INDEX"));
  // On Linux this opens, but reading at offset 0 meets unmapped memory and fails with EIO, even
  // for root.
  ASSERT_EQ(symlink("/proc/self/mem", "HOST.DAT"), 0);
  EXPECT_EQ(Load({}), LoadResult::HostFileUnreadable);
  EXPECT_EQ(std::string(editor.savePath), "HOST.DAT");
  EXPECT_EQ(editor.hostFileError, EIO);
}

// What is no regular file is passed over, as a missing file is, and said so;
// the save refuses to put a file in its place.
TEST_F(LoadHostTableTest, WhatIsNoRegularFileIsPassedOverForTheNextChoice) {
  // First HOST.DAT is the FIFO and a good index takes over; then the index is the FIFO, HOST.DAT
  // is missing, and the rows stay empty.
  for (const bool index : {false, true}) {
    SCOPED_TRACE(index ? "ZQT_AUTO.IDX" : "HOST.DAT");
    ASSERT_EQ(std::system("rm -rf ./*"), 0);
    if (index) {
      ASSERT_EQ(mkfifo("ZQT_AUTO.IDX", 0644), 0);
    } else {
      Write("ZQT_AUTO.IDX", Index("FROM INDEX"));
      // Opening a FIFO for reading normally waits for a writer, so a load that did not check the
      // file type first would hang here.
      ASSERT_EQ(mkfifo("HOST.DAT", 0644), 0);
    }
    // Drops reports queued earlier, so the text searched below comes from this load.
    TakeFailureReports();
    ASSERT_EQ(Load({}), LoadResult::Loaded);
    EXPECT_STREQ(editor.hostTable[0].centerName, index ? "" : "FROM INDEX");
    EXPECT_EQ(editor.hostFileError, 0);
    const std::string name = index ? "ZQT_AUTO.IDX" : "HOST.DAT";
    EXPECT_NE(TakeFailureReports().find(": cannot read " + name + " in "), std::string::npos);
  }
  EXPECT_EQ(WriteHostFile("HOST.DAT", editor).error, 0);  // the index was the FIFO
  ASSERT_EQ(std::system("rm -f HOST.DAT && mkfifo HOST.DAT"), 0);
  EXPECT_EQ(WriteHostFile("HOST.DAT", editor).error, kNotRegularFile);
  struct stat status{};
  // lstat looks at the name itself: the refused save has left the FIFO in place.
  ASSERT_EQ(lstat("HOST.DAT", &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

// The load runs in the child process of EXPECT_EXIT, so giving up root there does not touch the
// other tests. The child exits with 0 only if the result, the save path and the error are all as
// expected.
TEST_F(LoadHostTableTest, AHostDatWithoutReadPermissionStopsTheStart) {
  Write("sub/HOST.DAT", HostDat("SECRET"));
  ASSERT_EQ(chmod("sub/HOST.DAT", 0), 0);
  // Another user must be able to pass through this directory, so that the refusal comes from the
  // mode of HOST.DAT itself.
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  // The superuser reads everything: the load runs as nobody then.
  EXPECT_EXIT(
      {
        if (geteuid() == 0 && setuid(65534) != 0) _exit(2);
        const bool refused = Load({"sub/"}) == LoadResult::HostFileUnreadable;
        _exit(refused && std::string(editor.savePath) == "sub/HOST.DAT" && editor.hostFileError == EACCES ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(LoadHostTableTest, TwoNamesForOneFileAreNotGuessed) {
  // Neither pair holds the exact upper-case name, which would win outright. In the second round no
  // HOST.DAT exists, so the load gets as far as the index.
  for (const char* names : {"host.dat Host.Dat", "zqt_auto.idx ZQT_AUTO.idx"}) {
    SCOPED_TRACE(names);
    // The pattern needs a dot in the name, so it spares sub. Empty files will do, since the names
    // alone decide.
    ASSERT_EQ(std::system((std::string("rm -f ./*.* ; touch ") + names).c_str()), 0);
    EXPECT_EQ(Load({}), LoadResult::AmbiguousName);
  }
}

TEST_F(LoadHostTableTest, ADirectoryBeyondTheSystemsLimitIsRefused) {
  // The directory alone already exceeds the limit, so the load gives up before it looks for any
  // file.
  EXPECT_EQ(Load({std::string(PATH_MAX, 'd') + "/"}), LoadResult::PathTooLong);
}

}  // namespace
