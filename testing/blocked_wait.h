// Lets a test act once a thread or process really waits: a signal or a
// write sent earlier would be taken before the wait, and the test would
// check something else (or hang, where a plain read is not ended by a
// signal already taken).
#pragma once

#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

// Whether the call `number` is one a program waits for input or a signal in.
inline bool IsWaitCall(long number) {
  switch (number) {
    case SYS_read:
    case SYS_ppoll:
    case SYS_pselect6:
#ifdef SYS_poll
    case SYS_poll:
#endif
#ifdef SYS_select
    case SYS_select:
#endif
      return true;
    default:
      return false;
  }
}

// The call that task `id` (a process or one of this process's threads)
// sleeps in now; -1 while it runs, is stopped or has gone.
inline long CallAsleepIn(pid_t id) {
  const std::string dir = "/proc/" + std::to_string(id) + "/";
  std::ifstream statFile(dir + "stat");
  const std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
  const size_t nameEnd = stat.rfind(')');
  if (nameEnd == std::string::npos || nameEnd + 2 >= stat.size() || stat[nameEnd + 2] != 'S') return -1;
  std::ifstream syscallFile(dir + "syscall");
  long number = -1;
  return syscallFile >> number ? number : -1;
}

// Waits until task `id` sleeps in a call that `wanted` accepts; false
// after timeoutMs.
template <typename Wanted>
bool WaitUntilAsleepIn(pid_t id, Wanted wanted, int timeoutMs = 20000) {
  for (int waited = 0; waited < timeoutMs; ++waited) {
    if (wanted(CallAsleepIn(id))) return true;
    usleep(1000);  // the interval of the poll, not an order
  }
  return false;
}

// Waits until task `id` sleeps waiting for input or a signal.
inline bool WaitUntilBlockedInWait(pid_t id, int timeoutMs = 20000) {
  return WaitUntilAsleepIn(id, IsWaitCall, timeoutMs);
}

// Whether the call `number` is a pause for a while.
inline bool IsPauseCall(long number) { return number == SYS_nanosleep || number == SYS_clock_nanosleep; }

// The calling thread's id, for a helper thread to watch it.
inline pid_t ThisThreadId() { return static_cast<pid_t>(syscall(SYS_gettid)); }
