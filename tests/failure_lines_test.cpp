// The line on standard error that each file failure of either program
// writes beside its screen message: the program, the file with its
// directory, and the system's reason, in the C locale's words.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <climits>
#include <string>

#include "tests/hostset_session.h"
#include "tests/tmux_harness.h"

namespace {

// Runs ratemark and hostset against directories prepared so that one file operation must fail,
// then compares standard error with the exact line expected. Each test builds its own TempDir,
// puts an obstacle in it, runs the program and checks the exit status, often also that existing
// files kept their contents. Most runs go through pipes; the last two use tmux, because there the
// screen and the error line share one terminal and their order matters.
std::string SmallLog() {
  std::string log;
  // The lines add up to 88,890 bytes, well past the 20,000-byte limit set on the copy, so writing
  // must fail partway.
  for (int i = 0; i < 5000; ++i) log += "call number " + std::to_string(i) + "\r\n";
  return log;
}

TEST(FailureLines, RatemarkNamesTheFileTheDirectoryAndWhy) {
  struct Case {
    const char* what;
    void (*make)(const TempDir&);
    // Must contain " D:", since the loop searches for it and replaces it without checking that it
    // was found.
    const char* line;  // after "ratemark: ", with D for the directory
  };
  const Case cases[] = {
      {"no host table", [](const TempDir&) {}, "cannot read HOST.DAT in D: No such file or directory\n"},
      {"no log", [](const TempDir& d) { d.Write("HOST.DAT", ""); },
       "cannot read ACCESS.LOG in D: No such file or directory\n"},
      {"a log that cannot be read",
       [](const TempDir& d) {
         // An empty table is enough to get past the HOST.DAT step, so the failure falls on the
         // log.
         d.Write("HOST.DAT", "");
         // A directory under the file's name fails for the superuser too, which permission bits
         // would not.
         mkdir(d.File("ACCESS.LOG").c_str(), 0755);
       },
       "cannot read ACCESS.LOG in D: not a regular file\n"},
      {"a copy that cannot be made",
       [](const TempDir& d) {
         d.Write("HOST.DAT", "");
         d.Write("ACCESS.LOG", "abc\r\n");
         mkdir(d.File("ACCESS.TEL").c_str(), 0755);
         // With an entry inside, the directory cannot be removed as an empty one, so the name
         // stays taken.
         d.Write("ACCESS.TEL/inside", "x");
       },
       "cannot write ACCESS.TEL in D: Is a directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    c.make(dir);
    const ProgramResult result = RunProgram(kRatemark, {}, dir.Path());
    EXPECT_EQ(result.exitCode, 1);
    std::string expected = std::string("ratemark: ") + c.line;
    // Replaces only the space and the D, keeping the colon: for /tmp/a, "in D: Is" becomes "in
    // /tmp/a: Is".
    expected.replace(expected.find(" D:"), 2, " " + dir.Resolved());
    EXPECT_EQ(result.errors, expected);
  }
}

// The copy fails mid-run, with the screen live: the line comes at the end.
TEST(FailureLines, RatemarkSaysWhyTheCopyFailedMidRun) {
  TempDir dir;
  dir.Write("HOST.DAT", "");
  dir.Write("ACCESS.LOG", SmallLog());
  const ProgramResult result = RunProgram(kRatemark, {}, dir.Path(), [] {
    // By default SIGXFSZ kills the process at the limit. Ignored, a setting that survives exec, it
    // lets the write fail with EFBIG, which is the reason expected below.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {20000, 20000};
    setrlimit(RLIMIT_FSIZE, &limit);
  });
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.errors, "ratemark: cannot write ACCESS.TEL in " + dir.Resolved() + ": File too large\n");
  // A copy that stops halfway must leave the log itself whole.
  EXPECT_EQ(dir.Read("ACCESS.LOG"), SmallLog());
}

TEST(FailureLines, ControlBytesInTheDirectoryAreShownEscaped) {
  TempDir dir;
  // Sent raw, ESC [2J would clear the terminal; the expected line holds the ESC and the tab as the
  // printable text \x1b and \x09.
  const std::string odd = "log\x1b[2J\tdir";
  ASSERT_EQ(mkdir(dir.File(odd).c_str(), 0755), 0);
  const ProgramResult result = RunProgram(kRatemark, {}, dir.File(odd));
  EXPECT_EQ(result.errors,
            "ratemark: cannot read HOST.DAT in " + dir.Resolved() + "/log\\x1b[2J\\x09dir: No such file or directory\n");
}

TEST(FailureLines, HostsetNamesTheDirectoryAsTheArgumentDoes) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0755), 0);
  // Tables whose start cannot be read.
  ASSERT_EQ(symlink("/proc/self/mem", dir.File("sub/host.dat").c_str()), 0);
  ASSERT_EQ(symlink("/proc/self/mem", dir.File("HOST.DAT").c_str()), 0);
  struct Case {
    std::vector<std::string> arguments;
    std::string line;
  };
  // Without an argument the resolved path is shown; otherwise the argument's directory, without
  // drive, file name or closing slash. The name's case follows the file found, and is HOST.DAT
  // when the path is too long to look up.
  const Case cases[] = {
      {{}, "hostset: cannot read HOST.DAT in " + dir.Resolved() + ": Input/output error\n"},
      {{"sub/"}, "hostset: cannot read host.dat in sub: Input/output error\n"},
      {{"C:sub\\ACCESS.LOG"}, "hostset: cannot read host.dat in sub: Input/output error\n"},
      {{std::string(PATH_MAX, 'd') + "/"},
       "hostset: cannot read HOST.DAT in " + std::string(PATH_MAX, 'd') + ": File name too long\n"},
  };
  for (const Case& c : cases) {
    const HostsetResult result = RunHostset(dir, SessionBytes(), c.arguments);
    EXPECT_EQ(result.program.exitCode, 1);
    EXPECT_EQ(result.program.output, "");  // nothing drawn
    EXPECT_EQ(result.errors, c.line);
  }
}

TEST(FailureLines, HostsetSaysWhyASaveFailedWhenItEnds) {
  TempDir dir;
  dir.Write("HOST.DAT", SessionHostDat("20", "5"));
  // A directory in the place of the temporary file makes each save fail while HOST.DAT stays
  // readable.
  ASSERT_EQ(mkdir(dir.File("HOST.DAT.tmp").c_str(), 0755), 0);
  // Two failed saves, then ESC and Y.
  const HostsetResult result = RunHostset(dir, "\x1b[21~" "1" "\r" "x" "\x1b[21~" "1" "\r" "x" "\x1b" "y");
  EXPECT_EQ(result.program.exitCode, 0);
  const std::string line = "hostset: cannot write HOST.DAT in " + dir.Resolved() + ": Is a directory\n";
  // Each failed save leaves its own line, even when the two are identical, and leaving with Y
  // still exits with 0.
  EXPECT_EQ(result.errors, line + line);
  EXPECT_EQ(dir.Read("HOST.DAT"), SessionHostDat("20", "5"));
}

// The screen's message ends without a line end; the line starts a row.
TEST(FailureLines, OnATerminalRatemarksLineHasARowOfItsOwn) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  TmuxSession tmux(dir.Path(), kRatemark);
  ASSERT_TRUE(tmux.Started());
  EXPECT_EQ(tmux.WaitForExit(), 1) << tmux.Capture();
  const std::string screen = tmux.Capture();
  EXPECT_NE(screen.find("ＨＯＳＴ．ＤＡＴが読み込めません！\nratemark: cannot read HOST.DAT in " + dir.Resolved()),
            std::string::npos)
      << screen;
}

// On a terminal the line must outlast the screen: written while the editor
// is live, the next screen would cover it.
TEST(FailureLines, OnATerminalTheLineComesAfterTheScreen) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  dir.Write("HOST.DAT", SessionHostDat("20", "5"));
  ASSERT_EQ(mkdir(dir.File("HOST.DAT.tmp").c_str(), 0755), 0);
  TmuxSession tmux(dir.Path(), kHostset);
  ASSERT_TRUE(tmux.Started());
  // Each wait confirms the screen that the next key is meant for.
  ASSERT_TRUE(tmux.WaitForText("PC-VAN")) << tmux.Capture();
  tmux.SendKeys({"F10"});
  ASSERT_TRUE(tmux.WaitForText("(6) 15日")) << tmux.Capture();
  // One Enter for each closing-day prompt; the save is tried after the second.
  tmux.SendKeys({"Enter", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("ＨＯＳＴ．ＤＡＴが書き込めません！")) << tmux.Capture();
  tmux.SendKeys({"x"});
  ASSERT_TRUE(tmux.WaitForText("PC-VAN")) << tmux.Capture();
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("Ｙ／Ｎ")) << tmux.Capture();
  tmux.SendKeys({"y"});
  EXPECT_EQ(tmux.WaitForExit(), 0) << tmux.Capture();
  const std::string screen = tmux.Capture();
  EXPECT_NE(screen.find("hostset: cannot write HOST.DAT in " + dir.Resolved() + ": Is a directory"),
            std::string::npos)
      << screen;
}

}  // namespace
