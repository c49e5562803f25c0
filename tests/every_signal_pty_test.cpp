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
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "console/test_terminal.h"
#include "tests/ratemark_fixtures.h"

namespace {

const std::string kRatemark = RATEMARK_BINARY;
const std::string kHide = "\x1b[?25l";
const std::string kShow = "\x1b[?25h";
// Written by the test to the terminal after the program has ended: once
// it is read back, everything the program wrote has been read.
const std::string kEndMark = "@@after-the-end@@";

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

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

int LastUsedRow(const TestTerminal& terminal) {
  int row = kScreenRows;
  while (row > 0 && terminal.Row(row).empty()) --row;
  return row;
}

// A pseudo-terminal of 25 x 80 whose output the test reads as it comes,
// so the program never waits to write, and replays in a TestTerminal.
class Pty {
 public:
  Pty() {
    // Closed on exec, so that no other case's program keeps them; and
    // ptsname_r, as ptsname's buffer is shared by the threads.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[64];
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0 || ptsname_r(master_, name, sizeof name) != 0)
      return;
    slaveName_ = name;
    winsize size{};
    size.ws_row = kScreenRows;
    size.ws_col = kScreenColumns;
    ioctl(master_, TIOCSWINSZ, &size);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    slave_ = open(slaveName_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  }
  ~Pty() {
    for (int fd : {slave_, master_}) {
      if (fd >= 0) close(fd);
    }
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  bool Open() const { return slave_ >= 0; }
  int Master() const { return master_; }
  const std::string& SlaveName() const { return slaveName_; }
  termios Modes() const {
    termios modes{};
    tcgetattr(slave_, &modes);
    return modes;
  }
  const std::string& Output() const { return output_; }
  const TestTerminal& Terminal() const { return terminal_; }

  // Takes what has come so far, and answers any question the program asked.
  void Drain() {
    char buffer[4096];
    for (ssize_t got; (got = read(master_, buffer, sizeof buffer)) > 0;) {
      const std::string bytes(buffer, static_cast<size_t>(got));
      output_ += bytes;
      terminal_.Feed(bytes);
      const std::string answers = terminal_.TakeAnswers();
      if (!answers.empty() && write(master_, answers.data(), answers.size()) < 0) return;
    }
  }

  // After the program has ended: reads until the mark written behind its
  // output comes back, and leaves the mark out.
  bool DrainToTheEnd() {
    if (write(slave_, kEndMark.data(), kEndMark.size()) != static_cast<ssize_t>(kEndMark.size())) return false;
    const size_t from = output_.size();
    while (output_.find(kEndMark, from) == std::string::npos) {
      pollfd input{master_, POLLIN, 0};
      if (poll(&input, 1, 20000) <= 0) return false;
      Drain();
    }
    output_.erase(output_.find(kEndMark, from));
    terminal_ = TestTerminal();
    terminal_.Feed(output_);
    return true;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slaveName_;
  std::string output_;
  TestTerminal terminal_;
};

struct Outcome {
  int number = 0;
  std::string failure;  // empty when all held
};

void Check(bool holds, const std::string& what, Outcome& outcome, const Pty& pty) {
  if (!holds && outcome.failure.empty()) outcome.failure = what + "\n" + pty.Terminal().Text();
}

// Starts ratemark in `dir` on the terminal as its controlling one, as a
// shell would, held before its exec until `gate` is written to.
pid_t StartOnTerminal(const TempDir& dir, const Pty& pty, int& gate) {
  // Made before the fork: the child of a threaded test only calls what is
  // safe there.
  const std::vector<std::string> environment = {"LC_ALL=C", "TERM=xterm", "PATH=/usr/bin:/bin"};
  std::vector<char*> envp;
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(kRatemark.c_str()), nullptr};
  const std::string& terminalName = pty.SlaveName();
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    setsid();
    const int terminal = open(terminalName.c_str(), O_RDWR);  // the controlling terminal
    if (terminal < 0 || chdir(dir.Path().c_str()) != 0) _exit(125);
    dup2(terminal, STDIN_FILENO);
    dup2(terminal, STDOUT_FILENO);
    dup2(terminal, STDERR_FILENO);
    if (terminal > STDERR_FILENO) close(terminal);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    char go = 0;
    while (read(fds[0], &go, 1) < 0) {
    }
    execve(argv[0], argv, envp.data());
    _exit(126);
  }
  close(fds[0]);
  gate = fds[1];
  return child;
}

// Waits for the end of `child`, reading its output meanwhile so that it
// never waits to write.
int ExitCodeOf(pid_t child, Pty& pty, bool& killed) {
  const int ended = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
  if (ended < 0) return -1;
  pollfd events[2] = {{ended, POLLIN, 0}, {pty.Master(), POLLIN, 0}};
  while (poll(events, 2, 20000) > 0 && (events[0].revents & POLLIN) == 0) pty.Drain();
  close(ended);
  int status = 0;
  if (waitpid(child, &status, WNOHANG) != child) {  // hung: not left behind
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return -1;
  }
  killed = WIFSIGNALED(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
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
  const pid_t child = StartOnTerminal(dir, pty, gate);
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
