// Keys on a real (pseudo-)terminal, the way a program meets them: each case
// runs in a child whose standard input and output are the terminal, and
// this process types into it, signals it or closes it, then looks at the
// terminal's modes, the child's exit code and what it drew.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "console/console.h"
#include "console/terminal_input.h"
#include "signals/interrupt.h"
#include "console/terminal_caps.h"
#include "console/test_terminal.h"
#include "console/test_child.h"
#include "testing/blocked_wait.h"

namespace {

using Scenario = void (*)();

struct TerminalRun {
  int exitCode = -1;
  std::string output;
  termios before{};
  termios during{};  // once the child reads keys
  termios after{};
  bool sawRawMode = false;
};

// Not the moment the console waits for the terminal's answer to its
// question, when signal keys stay signals.
bool IsRaw(const termios& modes) { return (modes.c_lflag & (ICANON | ISIG)) == 0; }

void Type(int master, const std::string& bytes) {
  ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// Reads what the child draws until it has ended.
void DrainUntilExit(int master, pid_t child, TerminalRun& run) {
  char buffer[4096];
  int status = 0;
  bool ended = false;
  for (int round = 0; round < 1200; ++round) {  // 30 s and more
    if (master < 0) {
      ended = waitpid(child, &status, WNOHANG) == child;
      if (ended) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
      continue;
    }
    pollfd output{master, POLLIN, 0};
    if (poll(&output, 1, 25) > 0) {
      const ssize_t got = read(master, buffer, sizeof buffer);
      if (got > 0) {
        run.output.append(buffer, static_cast<size_t>(got));
        continue;
      }
    }
    if (ended) break;  // one more drain after the end
    ended = waitpid(child, &status, WNOHANG) == child;
  }
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

using Drive = std::function<void(int& master, pid_t child)>;

// beforeRaw runs first, with the parent's end of the terminal; drive once
// the child has made the terminal raw (or after 30 s). Either may close the
// master and set it to -1.
TerminalRun RunOnTerminal(Scenario scenario, const Drive& drive,
                          const std::function<void(int slave)>& beforeRaw = {}) {
  TerminalRun run;
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return run;
  const std::string slaveName = ptsname(master);
  const int slave = open(slaveName.c_str(), O_RDWR | O_NOCTTY);
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  ioctl(master, TIOCSWINSZ, &size);
  tcgetattr(slave, &run.before);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(master);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    close(slave);
    setenv("LC_ALL", "C", 1);
    setenv("TERM", "xterm", 1);
    InstallSignalPolicy();
    StartConsole();
    scenario();
    std::exit(0);
  }
  if (beforeRaw) beforeRaw(slave);
  for (int i = 0; i < 3000 && !run.sawRawMode; ++i) {
    tcgetattr(slave, &run.during);
    run.sawRawMode = IsRaw(run.during);
    if (!run.sawRawMode) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  int driven = master;
  drive(driven, child);
  DrainUntilExit(driven, child, run);
  master = driven;
  tcgetattr(slave, &run.after);
  close(slave);
  if (master >= 0) close(master);
  return run;
}

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

void WaitForKeyOnOpenScreen() {
  OpenScreen();
  ClearScreen();
  ShowCursor(0);
  Print("waiting");
  ReadKey();
}

class TerminalInput : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TerminfoKnowsXterm()) GTEST_SKIP() << "terminfo has no xterm entry";
  }
};

TEST_F(TerminalInput, RawWhileKeysAreReadAndRestoredAtTheEnd) {
  const TerminalRun run = RunOnTerminal(WaitForKeyOnOpenScreen, [](int& master, pid_t) { Type(master, "x"); });
  ASSERT_TRUE(run.sawRawMode);
  EXPECT_EQ(run.during.c_lflag & (ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(run.during.c_iflag & (IXON | ICRNL), 0u);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(SameModes(run.after, run.before));
  TestTerminal terminal;
  terminal.Feed(run.output);
  EXPECT_EQ(terminal.Row(1), "waiting");
  EXPECT_TRUE(terminal.CursorVisible());
}

// Modes change only when the first key is read: a program that reads none
// (like ratemark) draws its screen on the terminal as the user set it, but
// for the echo, which would write typed keys into the screen.
TEST_F(TerminalInput, ModesChangeOnlyAtTheFirstKey) {
  static int toParent[2];
  static int toChild[2];
  ASSERT_EQ(pipe(toParent), 0);
  ASSERT_EQ(pipe(toChild), 0);
  termios whileDrawing{};
  const TerminalRun run = RunOnTerminal(
      [] {
        OpenScreen();
        Print("working");
        RefreshScreen();
        char go = 0;
        if (write(toParent[1], "r", 1) != 1 || read(toChild[0], &go, 1) != 1) std::exit(2);
        ReadKey();
      },
      [](int& master, pid_t) { Type(master, "k"); },
      [&whileDrawing](int slave) {
        char ready = 0;
        if (read(toParent[0], &ready, 1) == 1) tcgetattr(slave, &whileDrawing);
        if (write(toChild[1], "g", 1) != 1) ADD_FAILURE() << "child gone";
      });
  for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) close(fd);
  termios beforeWithoutEcho = run.before;
  beforeWithoutEcho.c_lflag &= static_cast<tcflag_t>(~ECHO);
  EXPECT_TRUE(SameModes(whileDrawing, beforeWithoutEcho));
  EXPECT_TRUE(run.sawRawMode);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(SameModes(run.after, run.before));
}

struct SignalCase {
  const char* name;
  int signal;
};

TEST_F(TerminalInput, SignalsEndTheProgramWithTheTerminalRestored) {
  const SignalCase cases[] = {{"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};
  for (const SignalCase& c : cases) {
    static int number;
    number = c.signal;
    const TerminalRun run =
        RunOnTerminal(WaitForKeyOnOpenScreen, [](int&, pid_t child) { kill(child, number); });
    ASSERT_TRUE(run.sawRawMode) << c.name;
    EXPECT_EQ(run.exitCode, 128 + c.signal) << c.name;
    EXPECT_TRUE(SameModes(run.after, run.before)) << c.name;
    TestTerminal terminal;
    terminal.Feed(run.output);
    EXPECT_EQ(terminal.Row(1), "waiting") << c.name;
    EXPECT_TRUE(terminal.CursorVisible()) << c.name;
  }
}

TEST_F(TerminalInput, CtrlCEndsAfterTheKeysBeforeIt) {
  const TerminalRun run = RunOnTerminal(
      [] {
        OpenScreen();
        ClearScreen();
        char line[20];
        ReadLine(line, sizeof line);
        Print("\nnever");
      },
      [](int& master, pid_t) { Type(master, "ab\x7f" "c\x03" "d"); });
  EXPECT_EQ(run.exitCode, 130);
  EXPECT_TRUE(SameModes(run.after, run.before));
  TestTerminal terminal;
  terminal.Feed(run.output);
  EXPECT_EQ(terminal.Text(), "ac\n");
}

TEST_F(TerminalInput, ClosedTerminalEndsTheProgram) {
  const TerminalRun run = RunOnTerminal(WaitForKeyOnOpenScreen, [](int& master, pid_t) {
    close(master);
    master = -1;
  });
  EXPECT_EQ(run.exitCode, 128 + SIGHUP);
}

// A program that reads no key (ratemark) on its live screen: keys typed
// meanwhile are not echoed into the screen and stay queued for the shell;
// only ECHO changes, and it comes back however the program ends.
enum class LiveEnd { Normal, Failure, Signal };

struct LiveRun {
  termios before{};
  termios live{};
  termios after{};
  std::string output;
  std::string queued;  // what the shell reads next
  int exitCode = -1;
};

LiveRun RunLiveScreen(LiveEnd end) {
  static int toParent[2];
  static int toChild[2];
  static LiveEnd childEnd;
  childEnd = end;
  LiveRun run;
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return run;
  const std::string slaveName = ptsname(master);
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  ioctl(master, TIOCSWINSZ, &size);
  const int slave = open(slaveName.c_str(), O_RDWR | O_NOCTTY);
  tcgetattr(slave, &run.before);
  if (pipe(toParent) != 0 || pipe(toChild) != 0) return run;
  Type(master, "early\n");  // typed before the program started
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(master);
    setsid();  // the terminal becomes the controlling one, as under a shell
    const int terminal = open(slaveName.c_str(), O_RDWR);
    dup2(terminal, STDIN_FILENO);
    dup2(terminal, STDOUT_FILENO);
    setenv("LC_ALL", "C", 1);
    setenv("TERM", "xterm", 1);
    InstallSignalPolicy();
    StartConsole();
    OpenScreen();
    ClearScreen();
    Print("working");
    RefreshScreen();
    char go = 0;
    if (write(toParent[1], "l", 1) != 1) std::exit(2);
    while (read(toChild[0], &go, 1) < 0 && PendingSignal() == 0) {
    }
    if (PendingSignal() != 0) std::exit(128 + PendingSignal());
    Print(" done");
    std::exit(childEnd == LiveEnd::Failure ? 1 : 0);
  }
  char live = 0;
  if (read(toParent[0], &live, 1) == 1) {
    tcgetattr(slave, &run.live);
    Type(master, "typed\n");
    // Taken in (or echoed) by the line discipline only later: wait till
    // both lines are queued, so the echo is judged in the live modes.
    int queued = 0;
    for (int i = 0; i < 3000 && queued < 12; ++i) {
      if (ioctl(slave, FIONREAD, &queued) != 0) break;
      if (queued < 12) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (end == LiveEnd::Signal) {
      // Sent before the child's read, the signal would leave it blocked.
      if (!WaitUntilBlockedInWait(child)) ADD_FAILURE() << "the child never waits";
      kill(child, SIGTERM);
    } else if (write(toChild[1], "g", 1) != 1) {
      ADD_FAILURE() << "child gone";
    }
  }
  run.exitCode = ExitCode(child);
  tcgetattr(slave, &run.after);
  for (pollfd output{master, POLLIN, 0}; poll(&output, 1, 100) > 0;) {
    char buffer[4096];
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) break;
    run.output.append(buffer, static_cast<size_t>(got));
  }
  fcntl(slave, F_SETFL, fcntl(slave, F_GETFL) | O_NONBLOCK);
  for (char buffer[256];;) {
    const ssize_t got = read(slave, buffer, sizeof buffer);
    if (got <= 0) break;
    run.queued.append(buffer, static_cast<size_t>(got));
  }
  for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1], slave, master}) close(fd);
  return run;
}

TEST_F(TerminalInput, TypedKeysAreNotEchoedOnALiveScreenAndStayForTheShell) {
  struct Case {
    const char* name;
    LiveEnd end;
    int exitCode;
  };
  const Case cases[] = {
      {"normal end", LiveEnd::Normal, 0},
      {"failure", LiveEnd::Failure, 1},
      {"SIGTERM", LiveEnd::Signal, 128 + SIGTERM},
  };
  for (const Case& c : cases) {
    const LiveRun run = RunLiveScreen(c.end);
    ASSERT_NE(run.before.c_lflag & ECHO, 0u) << c.name;
    EXPECT_EQ(run.live.c_lflag, run.before.c_lflag & static_cast<tcflag_t>(~ECHO)) << c.name;
    EXPECT_EQ(run.live.c_iflag, run.before.c_iflag) << c.name;
    EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
    EXPECT_TRUE(SameModes(run.after, run.before)) << c.name;
    EXPECT_EQ(run.output.find("typed"), std::string::npos) << c.name;
    EXPECT_EQ(run.queued, "early\ntyped\n") << c.name;
    EXPECT_EQ(run.output.find("\x1b[6n"), std::string::npos) << c.name << ": a program without keys asks nothing";
    TestTerminal terminal;
    terminal.Feed(run.output.substr(run.output.find("\x1b")));  // after the echo of "early"
    EXPECT_EQ(terminal.Row(1), c.end == LiveEnd::Signal ? "working" : "working done") << c.name;
  }
}

// A resize recorded before the wait (while the screen was drawn) ends it
// at once, so the new size is drawn for without waiting for a key.
TEST(ReadInputWait, AResizeNotYetTakenEndsTheWait) {
  int input[2];
  ASSERT_EQ(pipe(input), 0);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    InstallResizeHandler();
    raise(SIGWINCH);
    uint8_t byte = 0;
    const InputRead read = ReadInput(input[0], &byte, 1, 20000);
    if (read.status != InputStatus::Woken) _exit(1);
    _exit(TakeResize() ? 0 : 2);
  }
  EXPECT_EQ(ExitCode(child), 0);
  close(input[0]);
  close(input[1]);
}

}  // namespace
