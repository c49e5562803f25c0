// Every signal, 1 to 31 and SIGRTMIN to SIGRTMAX, sent to ratemark in the
// middle of a run on a terminal (its screen open, the cursor hidden, the
// copy being written): the terminal is left in the modes it had, with the
// cursor shown below the last row the screen used. A signal that ends the
// run removes the copy, keeps the log and is what the parent sees (INT,
// TERM and HUP as an exit code of 128 + n); SIGPIPE and SIGXFSZ are
// ignored and the run ends as usual. The job-control signals, SIGKILL,
// SIGSTOP and the signals whose default changes nothing are not sent.
// The cases run side by side, each on its own pseudo-terminal.
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/pty_terminal.h"
#include "tests/ratemark_fixtures.h"

namespace {

const std::string kRatemark = RATEMARK_BINARY;
const std::string kHide = "\x1b[?25l";
const std::string kShow = "\x1b[?25h";
const std::vector<std::string> kEnvironment = {"LC_ALL=C", "TERM=xterm", "PATH=/usr/bin:/bin"};

std::vector<int> SignalsToSend() {
  static const std::set<int> kNotSent = {SIGKILL, SIGSTOP, SIGCHLD, SIGCONT, SIGTSTP,
                                         SIGTTIN, SIGTTOU, SIGURG,  SIGWINCH};
  std::vector<int> numbers;
  for (int number = 1; number <= 31; ++number) {
    if (kNotSent.count(number) == 0) numbers.push_back(number);
  }
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) numbers.push_back(number);
  return numbers;
}

bool IgnoredByTheRun(int number) { return number == SIGPIPE || number == SIGXFSZ; }
bool AsksTheRunToStop(int number) { return number == SIGINT || number == SIGTERM || number == SIGHUP; }

int LastUsedRow(const TestTerminal& terminal) {
  int row = kScreenRows;
  while (row > 0 && terminal.Row(row).empty()) --row;
  return row;
}

struct Outcome {
  int number = 0;
  std::string failure;  // empty when all held
};

void Check(bool holds, const std::string& what, Outcome& outcome, const Pty& pty) {
  if (!holds && outcome.failure.empty()) outcome.failure = what + "\n" + pty.Terminal().Text();
}

// The log the cases of one thread run on, one after another: long enough
// that a frame is drawn well before the run ends, since frames come at
// most about 30 times a second and each call priced changes the screen.
// Each case links it into its own directory: a run writes nothing to its
// log, and one that ends normally replaces its own link only. A run locks
// its log, so the threads do not share one.
struct SharedLog {
  explicit SharedLog(const std::string& log) : bytes(log) { dir.Write("ACCESS.LOG", bytes); }
  TempDir dir;
  const std::string& bytes;
};

void RunCase(const SharedLog& log, Outcome& outcome) {
  const int sig = outcome.number;
  TempDir dir;
  dir.Write("HOST.DAT", HostDat({{"PC-VAN", "90", "ＮＴＴ", ""}}, "20", ""));
  Pty pty;
  Check(link(log.dir.File("ACCESS.LOG").c_str(), dir.File("ACCESS.LOG").c_str()) == 0, "the log linked", outcome, pty);
  Check(pty.Open(), "a pseudo-terminal", outcome, pty);
  if (!outcome.failure.empty()) return;
  const termios before = pty.Modes();
  int gate = -1;
  const pid_t child = StartOnTerminal(kRatemark, kEnvironment, dir, pty, gate);
  Check(child > 0, "started", outcome, pty);
  if (child <= 0) return;
  bool midRun = false;
  {
    Freezer frozen(child);
    if (write(gate, "g", 1) != 1) frozen.LetGo();
    close(gate);
    midRun = frozen.Holding() && frozen.StepUntil([&] {
      pty.Drain();
      const size_t hidden = pty.Output().rfind(kHide);
      const bool screenOpen = hidden != std::string::npos && pty.Output().find(kShow, hidden) == std::string::npos &&
                              !pty.Terminal().Text().empty();
      return screenOpen && dir.Exists("ACCESS.TEL");
    });
    kill(child, sig);  // taken once the freezer lets go
  }
  Check(midRun, "held in the middle of the run", outcome, pty);
  bool killed = false;
  const int exitCode = ExitCodeOf(child, pty, killed);
  Check(pty.DrainToTheEnd(), "the whole output read", outcome, pty);
  if (IgnoredByTheRun(sig)) {
    Check(exitCode == 0 && !killed, "an ordinary end, not " + std::to_string(exitCode), outcome, pty);
    Check(dir.Read("ACCESS.LOG") != log.bytes, "the log replaced", outcome, pty);
  } else {
    Check(exitCode == 128 + sig, "ended by the signal, not " + std::to_string(exitCode), outcome, pty);
    Check(killed == !AsksTheRunToStop(sig), killed ? "killed, not an exit" : "an exit, not killed", outcome, pty);
    Check(dir.Read("ACCESS.LOG") == log.bytes, "the log kept", outcome, pty);
  }
  Check(!dir.Exists("ACCESS.TEL"), "the copy removed", outcome, pty);
  Check(SameModes(pty.Modes(), before), "the terminal's modes as before", outcome, pty);
  const std::string& output = pty.Output();
  const size_t shown = output.rfind(kShow);
  Check(shown != std::string::npos && shown > output.rfind(kHide), "the cursor shown again", outcome, pty);
  const TestTerminal& terminal = pty.Terminal();
  Check(terminal.CursorVisible(), "the cursor visible", outcome, pty);
  Check(terminal.Cursor().row > LastUsedRow(terminal) && terminal.Cursor().column == 1,
        "the cursor at the start of a row below the screen, not at row " + std::to_string(terminal.Cursor().row) +
            " column " + std::to_string(terminal.Cursor().column),
        outcome, pty);
}

TEST(EverySignalPty, RatemarkLeavesTheTerminalAndTheFilesAsTheyWere) {
  const std::string log = CallsAt({"96/07/22 14:00:00"}, 600000);
  std::vector<Outcome> outcomes;
  for (int number : SignalsToSend()) outcomes.push_back({number, ""});
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  for (int i = 0; i < 6; ++i) {
    // Each case from start to end on one thread: the freezer's tracing
    // belongs to the thread that began it.
    workers.emplace_back([&] {
      const SharedLog shared(log);
      for (size_t at = next++; at < outcomes.size(); at = next++) RunCase(shared, outcomes[at]);
    });
  }
  for (std::thread& worker : workers) worker.join();
  for (const Outcome& outcome : outcomes) EXPECT_EQ(outcome.failure, "") << "signal " << outcome.number;
}

}  // namespace
