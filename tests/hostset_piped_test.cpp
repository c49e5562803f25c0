// hostset end to end off a terminal: keys piped into standard input, the
// final screen written to standard output as text, and the files it leaves
// read back, then priced by ratemark.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>

#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/hostset_session.h"

namespace {

TEST(HostsetPiped, TheSessionMakesATableThatRatemarkPrices) {
  TempDir dir;
  dir.Write("ZQT_AUTO.IDX", SessionIndex());
  const HostsetResult result = RunHostset(dir, SessionBytes());
  EXPECT_EQ(result.program.exitCode, 0) << result.errors;
  EXPECT_EQ(dir.Read("HOST.DAT"), SessionHostDat("25", "10"));
  EXPECT_EQ(dir.Read("ZQT_AUTO.IDX"), SessionIndex());
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"HOST.DAT", "ZQT_AUTO.IDX"}));
  EXPECT_EQ(result.program.output, kClosingScreen);
  EXPECT_EQ(PricedBy(dir), SessionLog::Lines(SessionLog().annotated));
}

// A pipe's writer may pause after an ESC: ESC [ B is still Down, not ESC
// and then "[" and "B".
TEST(HostsetPiped, AWriterThatPausesAfterEachEscGivesTheSameTable) {
  TempDir dir;
  dir.Write("ZQT_AUTO.IDX", SessionIndex());
  int input[2];
  ASSERT_EQ(pipe(input), 0);
  std::thread writer([&input] {
    for (const SessionStep& step : SessionSteps()) {
      for (size_t at = 0; at < step.bytes.size();) {
        const size_t end = step.bytes[at] == '\x1b' ? at + 1 : step.bytes.find('\x1b', at);
        const std::string part = step.bytes.substr(at, end - at);
        if (write(input[1], part.data(), part.size()) != static_cast<ssize_t>(part.size())) return;
        if (part == "\x1b") std::this_thread::sleep_for(std::chrono::milliseconds(100));
        at = end == std::string::npos ? step.bytes.size() : end;
      }
    }
    close(input[1]);
  });
  const ProgramResult result = RunProgram(kHostset, {}, dir.Path(), [&input] {
    dup2(input[0], STDIN_FILENO);
    close(input[0]);
    close(input[1]);
  });
  writer.join();
  close(input[0]);
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(dir.Read("HOST.DAT"), SessionHostDat("25", "10"));
}

TEST(HostsetPiped, SavingALoadedTableUnchangedKeepsItsRows) {
  TempDir dir;
  dir.Write("HOST.DAT", SessionHostDat("25", "10"));
  // The closing days are asked again: RETURN at both prompts leaves them empty.
  const HostsetResult result = RunHostset(dir, "\x1b[21~\r\r");
  EXPECT_EQ(result.program.exitCode, 0) << result.errors;
  EXPECT_EQ(dir.Read("HOST.DAT"), RowLines(SessionHostDat("25", "10")) + "\r\n\r\n");
}

TEST(HostsetPiped, EscThenYLeavesTheDiskUntouched) {
  struct Case {
    const char* what;
    bool withTable;
  };
  for (const Case& c : {Case{"with a table", true}, Case{"with nothing", false}}) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    if (c.withTable) dir.Write("HOST.DAT", SessionHostDat("20", "5"));
    const std::vector<std::string> before = dir.Names();
    // Edits, and ESC answered with "x" (ignored), "n" (back) and at last "y".
    const HostsetResult result = RunHostset(dir, "2" "5" "\x1b[2~GONE\r" "\x1bxn" "\x1b" "y");
    EXPECT_EQ(result.program.exitCode, 0) << result.errors;
    EXPECT_EQ(dir.Names(), before);
    if (c.withTable) {
      EXPECT_EQ(dir.Read("HOST.DAT"), SessionHostDat("20", "5"));
    }
    EXPECT_EQ(result.program.output, "");  // the screen was cleared
  }
}

TEST(HostsetPiped, TheLastArgumentNamesTheDirectory) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.File("zqt").c_str(), 0755), 0);
  dir.Write("zqt/ZQT_AUTO.IDX", SessionIndex());
  const HostsetResult result = RunHostset(dir, SessionBytes(), {"ignored/", "A:zqt\\ACCESS.LOG"});
  EXPECT_EQ(result.program.exitCode, 0) << result.errors;
  EXPECT_EQ(dir.Read("zqt/HOST.DAT"), SessionHostDat("25", "10"));
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"zqt"}));
}

// Keyboards without Insert, Help or F10 have Ctrl-E, Ctrl-G and Ctrl-S.
TEST(HostsetPiped, ControlKeysStandForInsHelpAndF10) {
  struct Case {
    const char* what;
    std::string ins, help, f10;
  };
  const Case cases[] = {
      {"terminal keys", "\x1b[2~", "\x1bOP", "\x1b[21~"},
      {"control keys", "\x05", "\x07", "\x13"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const HostsetResult result = RunHostset(dir, c.ins + "NEW-NET\r" + c.help + "x" + c.f10 + "2" "10\r");
    EXPECT_EQ(result.program.exitCode, 0) << result.errors;
    EXPECT_EQ(dir.Read("HOST.DAT"), HostDat({{"NEW-NET", "", "ＮＴＴ", ""}}, "25", "10"));
    EXPECT_EQ(result.program.output, kClosingScreen);
  }
}

// The message of the closing screen would claim success: the user is told,
// and the editor comes back with every edit for another try.
TEST(HostsetPiped, ASaveThatFailsKeepsTheOldTableAndTheSession) {
  TempDir dir;
  dir.Write("HOST.DAT", SessionHostDat("20", "5"));
  ASSERT_EQ(mkdir(dir.File("HOST.DAT.tmp").c_str(), 0755), 0);
  const HostsetResult result = RunHostset(dir, "2" "4" "\x1b[21~" "1" "\r" "x" "\x1b[21~" "1" "\r");
  EXPECT_EQ(result.program.exitCode, 1);  // the input ends at the second message
  EXPECT_NE(result.errors.find("input ended"), std::string::npos) << result.errors;
  EXPECT_EQ(dir.Read("HOST.DAT"), SessionHostDat("20", "5"));
  EXPECT_EQ(result.program.output,
            "\n\n\n\n              ＨＯＳＴ．ＤＡＴが書き込めません！\n\n"
            "              Is a directory\n\n\n"
            "              何かキーを押すと編集画面に戻ります。\n");
}

// A save there could never succeed: the editing is not begun.
TEST(HostsetPiped, ADirectoryThatCannotHoldTheTableIsRefusedAtStart) {
  struct Case {
    std::string argument;
    std::string line;
  };
  const Case cases[] = {
      {"nodir/", "hostset: cannot use nodir/: No such file or directory\n"},
      {"nodir\\ACCESS.LOG", "hostset: cannot use nodir/: No such file or directory\n"},
      {"afile/", "hostset: cannot use afile/: Not a directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    TempDir dir;
    dir.Write("afile", "x");
    const HostsetResult result = RunHostset(dir, SessionBytes(), {c.argument});
    EXPECT_EQ(result.program.exitCode, 1);
    EXPECT_EQ(result.errors, c.line);
    EXPECT_EQ(result.program.output, "");  // nothing drawn
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"afile"}));
  }
}

// The user may make it writable before saving: the editing goes on, after
// a warning.
TEST(HostsetPiped, ADirectoryThatCannotBeWrittenIsEditedWithAWarning) {
  TempDir dir;
  ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.File("ro").c_str(), 0755), 0);
  dir.Write("ro/HOST.DAT", SessionHostDat("20", "5"));
  ASSERT_EQ(chmod(dir.File("ro").c_str(), 0555), 0);
  int input[2];
  ASSERT_EQ(pipe(input), 0);
  const std::string keys = "\x1by";  // ESC and Y: left without saving
  ASSERT_EQ(write(input[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  close(input[1]);
  const ProgramResult result = RunProgram(kHostset, {"ro/"}, dir.Path(), [&] {
    dup2(input[0], STDIN_FILENO);
    close(input[0]);
    // The superuser writes everywhere: the run goes without the power to
    // pass over permissions, for good (the bounding set outlives the exec).
    // Not by becoming nobody: the program may be where nobody cannot reach.
    if (geteuid() == 0 && (prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE) != 0 ||
                           prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH) != 0))
      _exit(125);
  });
  close(input[0]);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.errors, "hostset: ro/ is not writable: Permission denied; saving fails until it is\n");
  EXPECT_EQ(dir.Read("ro/HOST.DAT"), SessionHostDat("20", "5"));
  ASSERT_EQ(chmod(dir.File("ro").c_str(), 0755), 0);
}

TEST(HostsetPiped, AnUnreadableTableStopsTheStart) {
  TempDir dir;
  dir.Write("ZQT_AUTO.IDX", SessionIndex());
  ASSERT_EQ(symlink("/proc/self/mem", dir.File("HOST.DAT").c_str()), 0);  // its start cannot be read
  const HostsetResult result = RunHostset(dir, SessionBytes());
  EXPECT_EQ(result.program.exitCode, 1);
  EXPECT_EQ(result.errors, "hostset: cannot read HOST.DAT in " + dir.Resolved() + ": Input/output error\n");
  EXPECT_EQ(result.program.output, "");  // nothing drawn
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"HOST.DAT", "ZQT_AUTO.IDX"}));
}

TEST(HostsetPiped, InputThatEndsMidSessionWritesNothing) {
  TempDir dir;
  dir.Write("ZQT_AUTO.IDX", SessionIndex());
  const std::string bytes = SessionBytes();
  const HostsetResult result = RunHostset(dir, bytes.substr(0, bytes.size() - 3));  // before the last RETURN
  EXPECT_EQ(result.program.exitCode, 1);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"ZQT_AUTO.IDX"}));
}

}  // namespace
