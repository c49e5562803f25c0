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

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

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
  TempDir dir;
  dir.Write("HOST.DAT", HostDat({{"PC-VAN", "90", "ＮＴＴ", ""}}, "20", ""));
  ASSERT_EQ(mkfifo(dir.File("ACCESS.LOG").c_str(), 0644), 0);
  const int log = open(dir.File("ACCESS.LOG").c_str(), O_RDWR | O_CLOEXEC);  // tmux must not hold it
  ASSERT_GE(log, 0);
  // Its own process group, so the shell is not the one Ctrl-\ reaches.
  TmuxSession tmux(dir.Path(), "set -m\n" + kRatemark, "stty -a > modes.txt");
  ASSERT_TRUE(tmux.Started());
  ASSERT_GT(tmux.ProgramWithHandler("ratemark", SIGTERM), 0);  // its console has started
  // A line is taken once the next has come; a frame goes out once 33 ms
  // have passed since the last.
  for (const char* when : {"96/07/22 14:00:00", "96/07/23 14:00:00", "96/07/24 14:00:00"}) {
    const std::string line = Raw68("PC-VAN", when, "00:05:00") + "\r\n";
    ASSERT_EQ(write(log, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    Sleep(50);
  }
  ASSERT_TRUE(tmux.WaitForText("1996年 7月")) << tmux.Capture();
  ASSERT_EQ(tmux.PaneFormat("#{cursor_flag}"), "0") << "the live screen hides the cursor";
  tmux.SendKeys({"C-\\"});
  EXPECT_EQ(tmux.WaitForExit(), 128 + SIGQUIT) << tmux.Capture();
  close(log);
  ExpectShellModes(dir.Read("modes.txt"));
  EXPECT_EQ(tmux.PaneFormat("#{cursor_flag}"), "1");
  EXPECT_FALSE(dir.Exists("ACCESS.TEL"));
  struct stat st{};
  ASSERT_EQ(lstat(dir.File("ACCESS.LOG").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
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
