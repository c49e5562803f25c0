/*
 * Checks the wording of single lines through FailureLine, then the queue through the reporting
 * calls. The queue belongs to the whole process, so the tests that use it empty it first and read
 * it back with TakeFailureReports, which also keeps their lines from being left for later tests.
 */
#include "program/failure_report.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "files/file_refusals.h"

namespace {

TEST(FailureReports, NameTheFileItsDirectoryAndWhy) {
  char here[PATH_MAX];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  // The cases cover where the path is split and which bytes are escaped: both slashes of
  // "a//access.log" go, the root keeps its one, and the UTF-8 bytes pass unchanged beside an
  // escaped DEL and line feed.
  const struct {
    FileAction action;
    const char* path;
    const char* expected;
  } cases[] = {
      {FileAction::Read, "/home/user/zqt/HOST.DAT", "p: cannot read HOST.DAT in /home/user/zqt: why\n"},
      {FileAction::Write, "sub/ACCESS.TEL", "p: cannot write ACCESS.TEL in sub: why\n"},
      {FileAction::Replace, "a//access.log", "p: cannot replace access.log in a: why\n"},
      {FileAction::Read, "/HOST.DAT", "p: cannot read HOST.DAT in /: why\n"},
      {FileAction::Read, "esc\x1b[2J/tab\there\\/HOST.DAT",
       "p: cannot read HOST.DAT in esc\\x1b[2J/tab\\x09here\\x5c: why\n"},
      {FileAction::Read, "dir/\xE3\x81\x82\x7f\x0a", "p: cannot read \xE3\x81\x82\\x7f\\x0a in dir: why\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(FailureLine("p", c.action, c.path, "why"), c.expected);
  // A bare name has no directory part, so the line must give the working directory.
  EXPECT_EQ(FailureLine("p", FileAction::Read, "HOST.DAT", "why"),
            "p: cannot read HOST.DAT in " + std::string(here) + ": why\n");
}

TEST(FailureReports, QueueTheReasonAndTheCandidates) {
  TakeFailureReports();
  ReportFileFailure(FileAction::Write, "/mnt/log/ACCESS.TEL", EROFS);
  ReportNameCandidates("/d/ACCESS.LOG", {"Access.Log", "access.\x1b"});
  // The lines start with ": " because no test here calls StartFailureReports, which would set the
  // program name.
  EXPECT_EQ(TakeFailureReports(),
            ": cannot write ACCESS.TEL in /mnt/log: Read-only file system\n"
            ": cannot read ACCESS.LOG in /d: more than one name matches it when case is ignored: "
            "Access.Log, access.\\x1b\n");
  // The first take must have left the queue empty.
  EXPECT_EQ(TakeFailureReports(), "");
}

// A failure a later try made good is taken back; earlier lines stay.
TEST(FailureReports, WithdrawOnlyWhatCameAfterTheMark) {
  TakeFailureReports();
  ReportFileFailure(FileAction::Read, "/d/ZQT_AUTO.IDX", EISDIR);
  // Equals the length of the EISDIR line, so withdrawing cuts both HOST.DAT lines and nothing
  // before them.
  const size_t mark = FailureReportMark();
  ReportFileFailure(FileAction::Write, "/d/HOST.DAT", EACCES);
  ReportFileFailure(FileAction::Write, "/d/HOST.DAT", ENOSPC);
  WithdrawFailureReports(mark);
  WithdrawFailureReports(mark + 1000);  // past the end: nothing
  EXPECT_EQ(TakeFailureReports(), ": cannot read ZQT_AUTO.IDX in /d: Is a directory\n");
  EXPECT_EQ(AsciiReason(EACCES), "Permission denied");
  EXPECT_EQ(AsciiReason(kReadOnlyFile), "the file is read-only") << "the screen says what stderr says";
}

}  // namespace
