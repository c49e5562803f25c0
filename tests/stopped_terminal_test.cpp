// Both programs on a terminal whose output is stopped (as by Ctrl-S), so
// that a write to it waits: a signal that ends the program ends it all the
// same, as it would a program that never waits to write, with the files
// and the terminal's modes as the signal tests elsewhere want them. A
// continue signal in the middle of that write is no ending: the write goes
// on once the terminal takes output again, and so does the run.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "testing/blocked_wait.h"
#include "tests/pty_terminal.h"
#include "tests/ratemark_fixtures.h"

namespace {

const std::string kRatemark = RATEMARK_BINARY;
const std::string kHostset = HOSTSET_BINARY;

enum class Ending {
  Exit,    // exits with 128 + the signal's number
  Killed,  // dies of the signal
  GoesOn,  // the run goes on to its ordinary end
};

struct Case {
  int signal;
  Ending ending;
};

const char* Named(int signal) { return sigabbrev_np(signal); }

// A program that has no key to read and writes to a stopped terminal
// sleeps in the write, or in a wait for room.
bool WaitsToWrite(long call) { return call == SYS_write || IsWaitCall(call); }

// What the program was started on, and the state it left.
struct ProgramOnTerminal {
  TempDir dir;
  Pty pty;
  termios before{};
  pid_t child = -1;
  // Starts it held before its exec: the gate that lets it go, -1 for none.
  int Start(const std::string& program, const std::vector<std::string>& environment) {
    if (!pty.Open()) return -1;
    before = pty.Modes();
    int gate = -1;
    child = StartOnTerminal(program, environment, dir, pty, gate);
    return child > 0 ? gate : -1;
  }
  ~ProgramOnTerminal() {
    if (child > 0 && waitpid(child, nullptr, WNOHANG) == 0) {  // a test that stopped early leaves none behind
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
  }
};

// Sends the signal to the program that waits to write to the stopped
// terminal, and checks how it ended.
void SignalWhileTheWriteWaits(ProgramOnTerminal& run, const Case& c) {
  kill(run.child, c.signal);
  if (c.ending == Ending::GoesOn) {
    ASSERT_TRUE(WaitForSignalTaken(run.child, c.signal));
    ASSERT_TRUE(WaitUntilAsleepIn(run.child, WaitsToWrite)) << "writing on";
    ASSERT_TRUE(run.pty.RestartOutput());
  }
  bool killed = false;
  const int exitCode = ExitCodeOf(run.child, run.pty, killed);
  if (c.ending == Ending::GoesOn) {
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(killed);
  } else {
    EXPECT_EQ(exitCode, 128 + c.signal) << "-1: it did not end";
    EXPECT_EQ(killed, c.ending == Ending::Killed);
  }
  EXPECT_TRUE(SameModes(run.pty.Modes(), run.before)) << "the terminal's modes as before";
}

TEST(StoppedTerminal, RatemarkEndsBySignalMidWrite) {
  const std::string log = CallsAt({"96/07/22 14:00:00"}, 600000);
  const Case cases[] = {{SIGTERM, Ending::Exit},   {SIGINT, Ending::Exit},    {SIGHUP, Ending::Exit},
                        {SIGQUIT, Ending::Killed}, {SIGCONT, Ending::GoesOn}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Named(c.signal));
    ProgramOnTerminal run;
    run.dir.Write("HOST.DAT", HostDat({{"PC-VAN", "90", "ＮＴＴ", ""}}, "20", ""));
    run.dir.Write("ACCESS.LOG", log);
    const int gate = run.Start(kRatemark, {"LC_ALL=C", "TERM=xterm"});
    ASSERT_GE(gate, 0);
    bool stopped = false;
    {
      Freezer frozen(run.child);
      if (write(gate, "g", 1) != 1) frozen.LetGo();
      close(gate);
      // The copy is made just before the screen opens, so the first write
      // to the terminal, the first frame, comes long before the copy
      // replaces the log.
      const bool midRun = frozen.Holding() && frozen.StepUntil([&] { return run.dir.Exists("ACCESS.TEL"); });
      stopped = midRun && run.pty.StopOutput();
    }
    ASSERT_TRUE(stopped) << "held in the middle of the run, and the terminal's output stopped";
    ASSERT_TRUE(WaitUntilAsleepIn(run.child, WaitsToWrite)) << "waiting to write to the terminal";
    ASSERT_TRUE(run.dir.Exists("ACCESS.TEL")) << "still in the middle of the run";
    SignalWhileTheWriteWaits(run, c);
    if (HasFatalFailure()) return;
    EXPECT_FALSE(run.dir.Exists("ACCESS.TEL")) << "the copy removed";
    // Compared whole: a failed EXPECT_EQ of two long logs would print their diff.
    EXPECT_EQ(run.dir.Read("ACCESS.LOG") == log, c.ending != Ending::GoesOn) << "the log kept, or replaced";
  }
}

bool WaitUntilRead(const Pty& pty) {
  for (int waited = 0; waited < 20000; ++waited) {
    if (pty.Unread() == 0) return true;
    usleep(1000);  // the interval of the poll, not an order
  }
  return false;
}

bool FirstScreenShown(const TestTerminal& screen) {
  return screen.Row(24).find("3600（～２０km）") != std::string::npos && screen.Cursor() == TextPosition{4, 42};
}

// Key 2 makes row 0 the new carrier's: a change drawn at once.
TEST(StoppedTerminal, HostsetEndsBySignalMidWrite) {
  const std::string table = HostDat({{"PC-VAN", "90", "ＮＴＴ", ""}}, "20", "");
  const Case cases[] = {
      {SIGTERM, Ending::Exit}, {SIGINT, Ending::Exit}, {SIGHUP, Ending::Exit}, {SIGQUIT, Ending::Killed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Named(c.signal));
    ProgramOnTerminal run;
    run.dir.Write("HOST.DAT", table);
    const int gate = run.Start(kHostset, {"LC_ALL=C.UTF-8", "TERM=xterm"});
    ASSERT_GE(gate, 0);
    ASSERT_EQ(write(gate, "g", 1), 1);
    close(gate);
    ASSERT_TRUE(run.pty.DrainUntil(FirstScreenShown)) << run.pty.Terminal().Text();
    ASSERT_TRUE(run.pty.StopOutput());
    ASSERT_TRUE(run.pty.Type("2"));
    ASSERT_TRUE(WaitUntilRead(run.pty)) << "the key taken";
    ASSERT_TRUE(WaitUntilAsleepIn(run.child, WaitsToWrite)) << "waiting to write to the terminal";
    SignalWhileTheWriteWaits(run, c);
    if (HasFatalFailure()) return;
    EXPECT_EQ(run.dir.Names(), std::vector<std::string>{"HOST.DAT"}) << "no temporary left";
    EXPECT_EQ(run.dir.Read("HOST.DAT"), table);
  }
}

}  // namespace
