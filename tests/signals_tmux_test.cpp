// Signals that end a program at once, in a real terminal: the terminal is
// left as the shell had it, cooked and echoing with the cursor shown, and
// the shell sees the signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "tests/hostset_session.h"
#include "tests/ratemark_fixtures.h"
#include "tests/tmux_harness.h"

namespace {

const std::string kRatemark = RATEMARK_BINARY;

// stty -a's words: a shell's modes are cooked and echoing.
void ExpectShellModes(const std::string& modes) {
  std::istringstream in(modes);
  std::set<std::string> words;
  for (std::string word; in >> word;) words.insert(word);
  ASSERT_FALSE(words.empty()) << "no stty output";
  for (const char* mode : {"icanon", "echo", "isig", "iexten", "icrnl"}) {
    EXPECT_EQ(words.count(mode), 1u) << mode << " in\n" << modes;
  }
}

// Ctrl-\ while the screen is live (the cursor hidden): the log is kept, the
// copy removed, and the shell gets its terminal back as it was.
TEST(SignalsTmux, CtrlBackslashLeavesRatemarksTerminalAsTheShellHadIt) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  if (!MayHoldOthers()) GTEST_SKIP() << "ptrace of another's process is not permitted here (Yama ptrace_scope)";
  TempDir dir;
  dir.Write("HOST.DAT", HostDat({{"PC-VAN", "90", "ＮＴＴ", ""}}, "20", ""));
  // The header changes halfway, and a frame shows it then.
  const std::string log = CallsAt({"96/07/22 14:00:00", "96/07/25 14:00:00"}, 50000);
  dir.Write("ACCESS.LOG", log);
  // Its own process group, so the shell is not the one Ctrl-\ reaches.
  TmuxSession tmux(dir.Path(), "set -m\n" + TmuxSession::WhenTold(kRatemark), "stty -a > modes.txt");
  ASSERT_TRUE(tmux.Started());
  // Held before it starts, and let on a little at a time until its copy
  // is there and its screen shows, however loaded the machine.
  const pid_t program = tmux.WaitingProgram();
  ASSERT_GT(program, 0);
  {
    Freezer frozen(program);
    ASSERT_TRUE(frozen.Holding());
    tmux.Tell();
    ASSERT_TRUE(frozen.StepUntil([&] {
      // A step at a time, each as long as a look at the pane: tmux draws
      // what the run wrote long before the run, held between steps, is done.
      return dir.Exists("ACCESS.TEL") && tmux.Capture().find("1996年 7月") != std::string::npos &&
             tmux.PaneFormat("#{cursor_flag}") == "0";
    })) << tmux.Capture();
    ASSERT_TRUE(dir.Exists("ACCESS.TEL"));
    tmux.SendKeys({"C-\\"});
    ASSERT_TRUE(WaitForPending(program, SIGQUIT));
  }
  EXPECT_EQ(tmux.WaitForExit(), 128 + SIGQUIT) << tmux.Capture();
  ExpectShellModes(dir.Read("modes.txt"));
  EXPECT_EQ(tmux.PaneFormat("#{cursor_flag}"), "1");
  EXPECT_FALSE(dir.Exists("ACCESS.TEL"));
  EXPECT_TRUE(dir.Read("ACCESS.LOG") == log);
}

// hostset waits for a key in raw mode when the signal comes.
TEST(SignalsTmux, AnAbruptSignalLeavesHostsetsTerminalCookedAndEchoing) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  for (int sig : {SIGQUIT, SIGUSR1, SIGALRM}) {
    SCOPED_TRACE(sig);
    TempDir dir;
    dir.Write("HOST.DAT", SessionHostDat("25", "10"));
    TmuxSession tmux(dir.Path(), "set -m\n" + kHostset, "stty -a > modes.txt");
    ASSERT_TRUE(tmux.Started());
    ASSERT_TRUE(tmux.WaitForText("<HELP>=料金表")) << tmux.Capture();
    const pid_t program = tmux.ProgramWithHandler("hostset", SIGTERM);
    ASSERT_GT(program, 0);
    kill(program, sig);
    EXPECT_EQ(tmux.WaitForExit(), 128 + sig) << tmux.Capture();
    ExpectShellModes(dir.Read("modes.txt"));
    EXPECT_EQ(tmux.PaneFormat("#{cursor_flag}"), "1");
    EXPECT_EQ(dir.Read("HOST.DAT"), SessionHostDat("25", "10"));
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"HOST.DAT", "modes.txt"}));
  }
}

}  // namespace
