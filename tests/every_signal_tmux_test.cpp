// Every signal, 1 to 31 and SIGRTMIN to SIGRTMAX, sent to hostset while
// its screen is live in a real terminal: one whose default ends the
// process ends it with the terminal left as the shell had it (modes,
// cursor shown, the shell's next line below the last row the screen
// used), and the parent told that signal (INT, TERM and HUP as an exit
// code of 128 + n); the rest leave it waiting for keys. The job-control
// signals, SIGKILL and SIGSTOP have tests of their own or cannot be
// caught. The cases run side by side, each in its own terminal. ratemark
// meets every signal in ratemark_faults_test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/hostset_session.h"
#include "tests/tmux_harness.h"

namespace {

bool EndsTheProgram(int number) {
  static const std::set<int> kKept = {SIGCHLD, SIGURG, SIGWINCH, SIGPIPE, SIGXFSZ};
  return kKept.count(number) == 0;
}

std::vector<int> SignalsToSend() {
  static const std::set<int> kNotSent = {SIGKILL, SIGSTOP, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT};
  std::vector<int> numbers;
  for (int number = 1; number <= 31; ++number) {
    if (kNotSent.count(number) == 0) numbers.push_back(number);
  }
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) numbers.push_back(number);
  return numbers;
}

std::vector<std::string> Lines(const std::string& screen) {
  std::vector<std::string> lines;
  std::istringstream in(screen);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The last line with text, or "".
std::string LastText(const std::string& screen) {
  const std::vector<std::string> lines = Lines(screen);
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    if (line->find_first_not_of(' ') != std::string::npos) return *line;
  }
  return "";
}

int LineOf(const std::string& screen, const std::string& text) {
  const std::vector<std::string> lines = Lines(screen);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!text.empty() && lines[i] == text) return static_cast<int>(i);
  }
  return -1;
}

// What a case found, checked on the test's own thread.
struct Outcome {
  int number = 0;
  std::string failure;  // empty when all held
};

void Check(bool holds, const std::string& what, Outcome& outcome, const std::string& screen = "") {
  if (!holds && outcome.failure.empty()) outcome.failure = what + "\n" + screen;
}

void CheckShellModes(const std::string& modes, Outcome& outcome) {
  std::istringstream in(modes);
  std::set<std::string> words;
  for (std::string word; in >> word;) words.insert(word);
  for (const char* mode : {"icanon", "echo", "isig", "iexten", "icrnl"}) {
    Check(words.count(mode) == 1, std::string("mode ") + mode + " in\n" + modes, outcome);
  }
}

// The program runs in `tmux`, its screen live; `before` is the screen as
// it stood when the signal went.
void CheckTheEnd(const TmuxSession& tmux, pid_t program, const TempDir& dir, const std::string& before,
                 Outcome& outcome) {
  const int sig = outcome.number;
  if (!EndsTheProgram(sig)) {  // hostset waits on for keys
    Check(tmux.WaitForExit(200) == -1, "still running", outcome, tmux.Capture());
    kill(program, SIGTERM);
    Check(tmux.WaitForExit() == 128 + SIGTERM, "ended by SIGTERM", outcome, tmux.Capture());
    return;
  }
  Check(tmux.WaitForExit() == 128 + sig, "ended by the signal", outcome, tmux.Capture());
  Check(tmux.WaitForText("PROMPT"), "the shell's line", outcome, tmux.Capture());
  const std::string after = tmux.Capture();
  CheckShellModes(dir.Read("modes.txt"), outcome);
  Check(tmux.PaneFormat("#{cursor_flag}") == "1", "cursor shown", outcome, after);
  const std::string lastUsed = LastText(before);
  Check(LineOf(after, "PROMPT") > LineOf(after, lastUsed), "the shell's line below the screen", outcome,
        before + "----\n" + after);
  Check(dir.Names() == std::vector<std::string>{"HOST.DAT", "modes.txt"}, "no temporary left", outcome);
}

void HostsetCase(Outcome& outcome) {
  TempDir dir;
  dir.Write("HOST.DAT", SessionHostDat("25", "10"));
  TmuxSession tmux(dir.Path(), "set -m\n" + kHostset, "stty -a > modes.txt; echo PROMPT");
  Check(tmux.Started(), "tmux started", outcome);
  Check(tmux.WaitForText("<HELP>=料金表") && tmux.WaitForRawKeys(), "editor shown", outcome, tmux.Capture());
  const pid_t program = tmux.ProgramWithHandler("hostset", SIGTERM);
  if (!outcome.failure.empty() || program <= 0) return Check(false, "hostset running", outcome);
  const std::string before = tmux.WaitForSettledScreen();
  kill(program, outcome.number);
  CheckTheEnd(tmux, program, dir, before, outcome);
}

// Runs the cases on a few threads at once.
std::vector<Outcome> RunAll(const std::function<void(Outcome&)>& run) {
  std::vector<Outcome> outcomes;
  for (int number : SignalsToSend()) outcomes.push_back({number, ""});
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  for (int i = 0; i < 6; ++i) {
    workers.emplace_back([&] {
      for (size_t at = next++; at < outcomes.size(); at = next++) run(outcomes[at]);
    });
  }
  for (std::thread& worker : workers) worker.join();
  return outcomes;
}

TEST(EverySignalTmux, HostsetLeavesTheTerminalAsTheShellHadIt) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  for (const Outcome& outcome : RunAll(HostsetCase)) {
    EXPECT_EQ(outcome.failure, "") << "signal " << outcome.number;
  }
}

}  // namespace
