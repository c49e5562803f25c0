// The terminal writer in a child process with the programs' signal
// handlers, its standard output a pipe or a socket that this test does not
// read until a signal has met the write in its wait for room. A pipe is
// opened anew by the writer; a socket cannot be, and is made non-blocking
// for the write only.
#include "console/terminal_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>

#include "console/test_child.h"
#include "signals/interrupt.h"
#include "signals/stop_signals.h"
#include "testing/blocked_wait.h"

namespace {

// More than a pipe or a socket holds unread.
constexpr size_t kBytes = size_t{1} << 22;

enum class Channel { Pipe, Socket };

// The child's exit codes.
constexpr int kAllTaken = 0;
constexpr int kGaveUp = 1;
constexpr int kLeftNonBlocking = 2;

pid_t StartWriter(int out) {
  const pid_t child = fork();
  if (child != 0) return child;
  dup2(out, STDOUT_FILENO);
  InstallSignalPolicy();
  InstallStopHandlers();
  InstallResizeHandler();
  const bool all = WriteToTerminal(STDOUT_FILENO, std::string(kBytes, 'x'));
  if ((fcntl(STDOUT_FILENO, F_GETFL) & O_NONBLOCK) != 0) _exit(kLeftNonBlocking);
  _exit(all ? kAllTaken : kGaveUp);
}

bool Pending(pid_t pid, int number) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    const bool pendingLine = line.rfind("SigPnd:", 0) == 0 || line.rfind("ShdPnd:", 0) == 0;
    if (pendingLine && (std::stoull(line.substr(7), nullptr, 16) >> (number - 1) & 1) != 0) return true;
  }
  return false;
}

// Until the signal has been taken and the writer waits again.
bool WaitUntilTaken(pid_t pid, int number) {
  for (int waited = 0; waited < 20000; ++waited) {
    if (!Pending(pid, number) && IsWaitCall(CallAsleepIn(pid))) return true;
    usleep(1000);  // the interval of the poll, not an order
  }
  return false;
}

// Whether the child ends within 20 s, not counting what it waits to write.
bool EndsSoon(pid_t pid) {
  const int ended = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  pollfd event{ended, POLLIN, 0};
  const bool soon = ended >= 0 && poll(&event, 1, 20000) == 1;
  if (ended >= 0) close(ended);
  if (!soon) kill(pid, SIGKILL);
  return soon;
}

struct Case {
  Channel channel;
  int signal;
  int exitCode;
};

TEST(TerminalWriter, EndingSignalEndsTheWaitForRoomAndOthersDoNot) {
  const Case cases[] = {
      {Channel::Pipe, SIGTERM, kGaveUp},     {Channel::Pipe, SIGCONT, kAllTaken},
      {Channel::Socket, SIGHUP, kGaveUp},    {Channel::Socket, SIGCONT, kAllTaken},
      {Channel::Pipe, SIGWINCH, kAllTaken},
  };
  for (const Case& c : cases) {
    const bool pipeChannel = c.channel == Channel::Pipe;
    SCOPED_TRACE(std::string(pipeChannel ? "pipe, " : "socket, ") + sigabbrev_np(c.signal));
    int fds[2];
    ASSERT_EQ(pipeChannel ? pipe(fds) : socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    const pid_t child = StartWriter(fds[1]);
    ASSERT_GT(child, 0);
    ASSERT_TRUE(WaitUntilBlockedInWait(child));
    if (pipeChannel) {
      EXPECT_EQ(fcntl(fds[1], F_GETFL) & O_NONBLOCK, 0) << "the description the parent shares left as it was";
    }
    close(fds[1]);
    kill(child, c.signal);
    // Read only once the signal has met the wait, and after an ending one
    // only once the writer has ended: reading makes room.
    EXPECT_TRUE(c.exitCode == kAllTaken ? WaitUntilTaken(child, c.signal) : EndsSoon(child));
    const std::string taken = ReadAll(fds[0]);
    close(fds[0]);
    EXPECT_EQ(ExitCode(child), c.exitCode);
    if (c.exitCode == kAllTaken) {
      EXPECT_EQ(taken.size(), kBytes);
    } else {
      EXPECT_LT(taken.size(), kBytes);
    }
  }
}

}  // namespace
