// File names as DOS took them, whatever their case, end to end: both
// programs find host.dat, access.log and zqt_auto.idx, write under the
// names they found, and refuse to guess between two candidates.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/hostset_session.h"

namespace {

// A line that pricing visibly changes: an untouched log still equals kLog, a priced one has
// kNoCharge before its line end.
const std::string kLog = "abc\r\n";
const std::string kPricedLog = "abc" + kNoCharge + "\r\n";
const std::string kTable = HostDat({{"NOWHERE-NET", "180", "ＮＴＴ", ""}}, "20", "");

TEST(CaseBlindNames, RatemarkPricesTheLogUnderTheNamesItFinds) {
  const struct {
    const char* hostDat;
    const char* accessLog;
  } cases[] = {{"host.dat", "access.log"}, {"Host.Dat", "Access.Log"}, {"HOST.DAT", "access.LOG"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.accessLog);
    // A new directory for each case: files left from the case before would be further candidates
    // for the same names.
    TempDir dir;
    dir.Write(c.hostDat, kTable);
    dir.Write(c.accessLog, kLog);
    const ProgramResult result = RunProgram(kRatemark, {}, dir.Path());
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(dir.Read(c.accessLog), kPricedLog);
    // Sorted by bytes, capitals come before small letters, so the third case expects HOST.DAT
    // before access.LOG. Comparing the whole list also shows that no file was added under another
    // spelling and no copy was left behind.
    std::vector<std::string> expected = {c.hostDat, c.accessLog};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.Names(), expected);
  }
}

// The copy takes the log's case: a directory by the copy's name stops it.
TEST(CaseBlindNames, RatemarksCopyTakesTheLogsCase) {
  TempDir dir;
  dir.Write("HOST.DAT", kTable);
  dir.Write("Access.Log", kLog);
  ASSERT_EQ(mkdir(dir.File("Access.Tel").c_str(), 0755), 0);
  const ProgramResult result = RunProgram(kRatemark, {}, dir.Path());
  EXPECT_EQ(result.exitCode, 1);
  // The name in the message is what shows the case chosen: Access.Log leads to Access.Tel.
  EXPECT_EQ(result.errors, "ratemark: cannot write Access.Tel in " + dir.Resolved() + ": Is a directory\n");
  // The failed copy leaves the log unpriced.
  EXPECT_EQ(dir.Read("Access.Log"), kLog);
}

TEST(CaseBlindNames, RatemarkRefusesToGuessBetweenTwo) {
  struct Case {
    std::vector<std::string> names;
    std::string message;
    std::string reason;
  };
  // The candidates are distinct files only where the file system tells case apart. None is spelled
  // exactly as the name looked for, and the message lists them in byte order: ACCESS.log,
  // Access.Log, access.log.
  const Case cases[] = {
      {{"host.dat", "Host.dat", "ACCESS.LOG"}, "ＨＯＳＴ．ＤＡＴが読み込めません！",
       "cannot read HOST.DAT in D: more than one name matches it when case is ignored: Host.dat, host.dat\n"},
      {{"HOST.DAT", "access.log", "ACCESS.log", "Access.Log"}, "ＡＣＣＥＳＳ．ＬＯＧが読み込めません！",
       "cannot read ACCESS.LOG in D: more than one name matches it when case is ignored: ACCESS.log, "
       "Access.Log, access.log\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // In the first case host.dat and Host.dat hold log text and no table; the refusal expected is
    // about their names, not their contents.
    for (const std::string& name : c.names) dir.Write(name, name == "HOST.DAT" ? kTable : kLog);
    const ProgramResult result = RunProgram(kRatemark, {}, dir.Path());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, "\n\n\n" + c.message + "\n");
    std::string reason = c.reason;
    // D stands for the directory, known only at run time. Two characters of the three found are
    // replaced, the space and the D, so the colon after the path stays.
    reason.replace(reason.find(" D:"), 2, " " + dir.Resolved());
    EXPECT_EQ(result.errors, "ratemark: " + reason);
    std::vector<std::string> names = c.names;
    std::sort(names.begin(), names.end());
    // Refusing must come before any writing: the same names with the same bytes remain, without a
    // copy.
    EXPECT_EQ(dir.Names(), names);
    for (const std::string& name : c.names) EXPECT_EQ(dir.Read(name), name == "HOST.DAT" ? kTable : kLog);
  }
}

TEST(CaseBlindNames, HostsetSavesOverTheTableItRead) {
  for (const char* name : {"host.dat", "Host.Dat"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    ASSERT_EQ(mkdir(dir.File("zqt").c_str(), 0755), 0);
    dir.Write(std::string("zqt/") + name, SessionHostDat("25", "10"));
    // F10 as xterm sends it, then Return twice; the directory is given as the argument, so the
    // table is looked for in there.
    const HostsetResult result = RunHostset(dir, "\x1b[21~\r\r", {"zqt/"});
    EXPECT_EQ(result.program.exitCode, 0) << result.errors;
    EXPECT_EQ(dir.Read(std::string("zqt/") + name), RowLines(SessionHostDat("25", "10")) + "\r\n\r\n");
    // Names lists the directory itself, so this shows that nothing was saved beside zqt; the next
    // check looks inside it.
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"zqt"}));
    // A save under the capital spelling would leave two tables, the one that was read being the
    // old one.
    EXPECT_FALSE(dir.Exists("zqt/HOST.DAT"));
  }
}

TEST(CaseBlindNames, HostsetTakesTheNamesOfAnIndexInAnyCase) {
  TempDir dir;
  dir.Write("Zqt_Auto.idx", SessionIndex());
  const HostsetResult result = RunHostset(dir, SessionBytes());
  EXPECT_EQ(result.program.exitCode, 0) << result.errors;
  EXPECT_EQ(dir.Read("HOST.DAT"), SessionHostDat("25", "10"));  // none was read: saved as HOST.DAT
  // The index keeps its mixed-case name, and the save adds a single file.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"HOST.DAT", "Zqt_Auto.idx"}));
}

TEST(CaseBlindNames, HostsetRefusesToGuessBetweenTwo) {
  struct Case {
    std::vector<std::string> names;
    std::string reason;
  };
  // The two lookups fail one at a time: first the table, with an index that is found, then the
  // index, with no table there.
  const Case cases[] = {
      {{"host.dat", "Host.Dat", "ZQT_AUTO.IDX"},
       "cannot read HOST.DAT in D: more than one name matches it when case is ignored: Host.Dat, host.dat\n"},
      {{"zqt_auto.idx", "ZQT_AUTO.idx"},
       "cannot read ZQT_AUTO.IDX in D: more than one name matches it when case is ignored: ZQT_AUTO.idx, "
       "zqt_auto.idx\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // Tables and indexes alike get the index's bytes, so one comparison at the end serves for
    // every file.
    for (const std::string& name : c.names) dir.Write(name, SessionIndex());
    const HostsetResult result = RunHostset(dir, SessionBytes());
    EXPECT_EQ(result.program.exitCode, 1);
    EXPECT_EQ(result.program.output, "");  // nothing drawn
    std::string reason = c.reason;
    // As in the ratemark test, the directory's path takes the place of D and the colon stays.
    reason.replace(reason.find(" D:"), 2, " " + dir.Resolved());
    EXPECT_EQ(result.errors, "hostset: " + reason);
    std::vector<std::string> names = c.names;
    std::sort(names.begin(), names.end());
    EXPECT_EQ(dir.Names(), names);
    // Neither candidate may be changed by the refused run.
    for (const std::string& name : c.names) EXPECT_EQ(dir.Read(name), SessionIndex());
  }
}

}  // namespace
