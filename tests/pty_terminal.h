// For end-to-end tests that play the far side of a pseudo-terminal: a
// program started on it as its controlling terminal, as a shell would, and
// what it writes replayed in a TestTerminal.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/test_terminal.h"
#include "tests/e2e_support.h"

// Written by the test to the terminal after the program has ended: once
// it is read back, everything the program wrote has been read.
inline const std::string kEndMark = "@@after-the-end@@";

inline bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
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
  // Bytes typed that the program has not read yet.
  int Unread() const {
    int unread = -1;
    return ioctl(slave_, FIONREAD, &unread) == 0 ? unread : -1;
  }
  // Stops the terminal's output as Ctrl-S does, or lets it go on.
  bool StopOutput() const { return tcflow(slave_, TCOOFF) == 0; }
  bool RestartOutput() const { return tcflow(slave_, TCOON) == 0; }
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

  // Takes what comes until `shown` holds; false after 20 s without it.
  template <typename Shown>
  bool DrainUntil(Shown shown) {
    while (!shown(terminal_)) {
      pollfd input{master_, POLLIN, 0};
      if (poll(&input, 1, 20000) <= 0) return false;
      Drain();
    }
    return true;
  }

  // Keys, as typed on the terminal.
  bool Type(const std::string& keys) const {
    return write(master_, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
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

// Starts `program` in `dir` on the terminal as its controlling one, as a
// shell would, with only `environment`, held before its exec until `gate`
// is written to. It dumps no core.
inline pid_t StartOnTerminal(const std::string& program, const std::vector<std::string>& environment,
                             const TempDir& dir, const Pty& pty, int& gate) {
  // Made before the fork: the child of a threaded test only calls what is
  // safe there.
  std::vector<char*> envp;
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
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
    // As a shell starts a job in the foreground, whatever the test was
    // started under (nohup, a background job): no signal ignored or blocked.
    for (int number = 1; number < NSIG; ++number) signal(number, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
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
// never waits to write; -1 when it has not ended within 20 s, and then it
// is killed, not left behind.
inline int ExitCodeOf(pid_t child, Pty& pty, bool& killed) {
  const int ended = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
  if (ended < 0) return -1;
  pollfd events[2] = {{ended, POLLIN, 0}, {pty.Master(), POLLIN, 0}};
  while (poll(events, 2, 20000) > 0 && (events[0].revents & POLLIN) == 0) pty.Drain();
  close(ended);
  int status = 0;
  if (waitpid(child, &status, WNOHANG) != child) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return -1;
  }
  killed = WIFSIGNALED(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
