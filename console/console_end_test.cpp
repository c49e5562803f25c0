// The console as a program meets it: each case runs in a child process with
// standard output on a pipe or on a pseudo-terminal of a chosen size, ends
// the way a program ends (exit, with the console's exit handler), and the
// bytes it wrote are looked at here.
#include "console/console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "signals/interrupt.h"
#include "console/sjis.h"
#include "console/terminal_caps.h"
#include "console/test_child.h"
#include "console/test_terminal.h"

namespace {

// A scenario goes to OffTerminal or OnTerminal, which forks, lets RunChild run it with standard
// output on a pipe or on the slave side of a pseudo-terminal, and reads back the bytes and then
// the exit code. Pipe cases compare the bytes directly. Terminal cases feed them to a TestTerminal
// and mostly check the screen that results, so they do not depend on the exact escape sequences
// sent.
struct ChildRun {
  std::string output;
  // Stays -1 when the pipe or pseudo-terminal cannot be set up, which matches none of the codes
  // the cases expect.
  int exitCode = -1;
};

using Scenario = void (*)();

// Must not return: the child would carry on as a second copy of the test runner.
[[noreturn]] void RunChild(int outputFd, Scenario scenario, const char* term = "xterm") {
  dup2(outputFd, STDOUT_FILENO);
  close(outputFd);
  // Fixes the locale so that the caller's own settings cannot change the character set of the
  // output.
  setenv("LC_ALL", "C", 1);
  setenv("TERM", term, 1);
  scenario();
  std::exit(0);
}

ChildRun OffTerminal(Scenario scenario) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  // Text still buffered here would be copied into the child and flushed by its exit into the
  // output under test.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    RunChild(fds[1], scenario);
  }
  // The pipe reports its end only when no write end is open, so the parent's copy has to go before
  // the read.
  close(fds[1]);
  ChildRun run;
  run.output = ReadAll(fds[0]);
  close(fds[0]);
  // Collected after the output is drained: a child with more output than the pipe holds blocks
  // until someone reads it.
  run.exitCode = ExitCode(child);
  return run;
}

ChildRun OnTerminal(Scenario scenario, int rows, int columns, const char* term = "xterm") {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return {};
  const std::string slaveName = ptsname(master);
  // The size is set before the fork, so the child finds it from its first query.
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master, TIOCSWINSZ, &size);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(master);
    // With O_NOCTTY the slave does not become the controlling terminal; tcgetpgrp then fails on
    // it, and InForeground counts the child as in the foreground.
    const int slave = open(slaveName.c_str(), O_RDWR | O_NOCTTY);
    RunChild(slave, scenario, term);
  }
  ChildRun run;
  run.output = ReadAll(master);
  close(master);
  run.exitCode = ExitCode(child);
  return run;
}

TEST(ConsoleOffTerminal, FinalScreenIsWrittenAsTextOnce) {
  const ChildRun run = OffTerminal([] {
    StartConsole();
    OpenScreen();
    ClearScreen();
    ShowCursor(0);
    SetTextColor(3);
    Print("call 1\ncall 2\n");
    // Back on row 1, the date overwrites "call 1", while "call 2" on row 2 stays. The line drawn
    // next leaves no trace in the text.
    SetTextPosition(1, 1);
    Print(Sjis("1990年 5月12日\n"));
    MoveTo(0, 0);
    LineTo(600, 0);
    EndConsole();  // and again from the exit handler
  });
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "1990年 5月12日\ncall 2\n");
}

TEST(ConsoleOffTerminal, MessageBeforeTheScreenIsOpenedAndExitCodeOne) {
  const ChildRun run = OffTerminal([] {
    StartConsole();
    Print(Sjis("\n\n\nＨＯＳＴ．ＤＡＴが読み込めません！"));
    std::exit(1);
  });
  EXPECT_EQ(run.exitCode, 1);
  // The three leading line ends are kept, and one is added after the message, which has none of
  // its own.
  EXPECT_EQ(run.output, "\n\n\nＨＯＳＴ．ＤＡＴが読み込めません！\n");
}

TEST(ConsoleOffTerminal, BlankScreenWritesNothing) {
  const ChildRun run = OffTerminal([] {
    StartConsole();
    OpenScreen();
    Print("   \n");
  });
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "");
}

class ConsoleOnTerminal : public ::testing::Test {
 protected:
  // A skip in SetUp keeps the test body from running, so a machine without the entry reports a
  // skip and not a failure.
  void SetUp() override {
    if (!TerminfoKnowsXterm()) GTEST_SKIP() << "terminfo has no xterm entry";
  }
};

TEST_F(ConsoleOnTerminal, LiveTerminalShowsTheScreenAndIsLeftSane) {
  const ChildRun run = OnTerminal(
      [] {
        StartConsole();
        Print("before the screen\n");
        OpenScreen();
        ClearScreen();
        ShowCursor(0);
        // The two sides number colours differently: 3 here arrives as the terminal's 6, and line
        // colour 1 as its 4.
        SetTextColor(3);
        SetTextPosition(5, 10);
        Print("live text\n");
        SetLineColor(1);
        MoveTo(0, 8);
        LineTo(31, 8);
      },
      25, 80);
  ASSERT_EQ(run.exitCode, 0);
  TestTerminal terminal;
  terminal.Feed(run.output);
  // Dots 0 to 31 come out as four line characters, eight dots to a column. The text printed before
  // the screen was opened is not on it.
  EXPECT_EQ(terminal.Text(), "────\n\n\n\n         live text\n");
  EXPECT_EQ(terminal.At(5, 10).foreground, 6);  // cyan
  EXPECT_EQ(terminal.At(1, 1).foreground, 4);   // blue line
  EXPECT_EQ(terminal.Cursor(), (TextPosition{6, 1}));
  EXPECT_TRUE(terminal.CursorVisible());
  EXPECT_EQ(terminal.Unknown(), "");
  terminal.Feed("prompt$ ");  // colours are off for whatever comes next
  EXPECT_EQ(terminal.At(6, 1).foreground, -1);
}

TEST_F(ConsoleOnTerminal, ManyLinesAreNotEachDrawn) {
  const ChildRun run = OnTerminal(
      [] {
        StartConsole();
        OpenScreen();
        ClearScreen();
        std::string line = "  90/05/12 23:01  SOME-HOST            line ";
        for (int number = 1; number <= 200000; ++number) {
          Print(line + std::to_string(number) + "\n");
        }
      },
      25, 80);
  ASSERT_EQ(run.exitCode, 0);
  // The limit is ten bytes for each of the 200000 lines, whose fixed part alone is over forty
  // characters, so most lines cannot have been sent.
  EXPECT_LT(run.output.size(), 2000000u);  // one drawing per line would be hundreds of megabytes
  TestTerminal terminal;
  terminal.Feed(run.output);
  EXPECT_EQ(terminal.Row(24), "  90/05/12 23:01  SOME-HOST            line 200000");
  EXPECT_EQ(terminal.Row(1), "  90/05/12 23:01  SOME-HOST            line 199977");
}

TEST_F(ConsoleOnTerminal, SmallTerminalStreamsThenWritesTheScreenAsText) {
  const ChildRun run = OnTerminal(
      [] {
        StartConsole();
        Print("early\n");
        OpenScreen();
        ClearScreen();
        SetTextPosition(3, 1);
        Print("late");
      },
      24, 80);
  ASSERT_EQ(run.exitCode, 0);
  // Searching from position 0 makes this a prefix test. The terminal driver turns the line end
  // into CR LF, hence the "\r".
  EXPECT_EQ(run.output.rfind("early\r", 0), 0u);
  EXPECT_EQ(run.output.find("\x1b[2J"), std::string::npos);  // never cleared
  TestTerminal terminal;
  terminal.Feed(run.output);
  // The streamed line comes first, then the screen's own rows: two blank ones and "late" on its
  // third.
  EXPECT_EQ(terminal.Text(), "early\n\n\nlate\n");
}

TEST_F(ConsoleOnTerminal, InterruptedProgramStillRestoresTheTerminal) {
  const ChildRun run = OnTerminal(
      [] {
        InstallSignalPolicy();
        StartConsole();
        OpenScreen();
        ShowCursor(0);
        SetTextColor(10);
        Print("working");
        // raise returns only after a handler for the signal has run, so the next line can already
        // see it.
        raise(SIGINT);
        if (PendingSignal() != 0) std::exit(128 + PendingSignal());
      },
      25, 80);
  EXPECT_EQ(run.exitCode, 128 + SIGINT);
  TestTerminal terminal;
  terminal.Feed(run.output);
  EXPECT_EQ(terminal.Row(1), "working");
  EXPECT_TRUE(terminal.At(1, 1).reverse);
  EXPECT_TRUE(terminal.CursorVisible());
  terminal.Feed("$");
  // "working" fills columns 1 to 7, so the "$" fed after the exit shows at column 8 whether
  // reverse was switched off.
  EXPECT_FALSE(terminal.At(1, 8).reverse);
}

// vt100's entry has a delay in nearly every string ("$<5>" after cup,
// "$<50>" after clear); with its flow control none is sent, and none may
// show as text.
TEST(ConsoleOnVt100, DelaysInItsStringsNeverShowAsText) {
  if (!TerminfoKnows("vt100")) GTEST_SKIP() << "terminfo has no vt100 entry";
  const ChildRun run = OnTerminal(
      [] {
        StartConsole();
        OpenScreen();
        ClearScreen();
        SetTextPosition(3, 10);
        SetTextColor(9);
        Print("reversed");
        SetTextColor(17);
        Print(" blinking\a");
        SetTextColor(7);
        SetTextPosition(5, 1);
        Print("a long row that is cut short later");
        // Puts the long row on the terminal first, so the later change has to erase what is
        // already drawn there.
        RefreshScreen();
        SetTextPosition(5, 8);
        // "row" lands on the same word at columns 8 to 10, and the 40 spaces blank columns 11 to
        // 50, past the old text's end at column 34.
        Print("row" + std::string(40, ' '));
        ShowCursor(0);
        SetTextPosition(7, 1);
      },
      25, 80, "vt100");
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output.find("$<"), std::string::npos) << run.output;
  TestTerminal terminal;
  terminal.Feed(run.output);
  EXPECT_EQ(terminal.Text(), "\n\n         reversed blinking\n\na long row\n");
  EXPECT_TRUE(terminal.At(3, 10).reverse);
  // "reversed" takes columns 10 to 17 and the space column 18, so the blinking word starts at 19.
  EXPECT_TRUE(terminal.At(3, 19).blink);
  EXPECT_EQ(terminal.Bells(), 1);
  EXPECT_EQ(terminal.Cursor(), (TextPosition{7, 1}));
  EXPECT_EQ(terminal.Unknown(), "");
}

}  // namespace
