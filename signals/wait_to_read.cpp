/*
 * Turns one ppoll call into a WaitResult, the same way for reading, writing and a bare pause. The
 * signal handlers leave flags, which are looked at before the wait and again when a signal has cut
 * it short. A stop or resize flag is only read here, so the caller has to take it, or the next
 * wait that heeds it returns at once. An interrupt signal is reported before a stop, and a stop
 * before a resize.
 */
#include "signals/wait_to_read.h"

#include <poll.h>

#include <cerrno>
#include <ctime>

#include "signals/interrupt.h"
#include "signals/stop_signals.h"

namespace {

bool Heeds(const sigset_t& heeded, int signal) { return sigismember(&heeded, signal) == 1; }

// Heeding either of the two signals makes both flags count.
bool StopAwaits(const sigset_t& heeded) {
  return (Heeds(heeded, SIGTSTP) || Heeds(heeded, SIGCONT)) && StopOrContinuePending();
}

bool ResizeAwaits(const sigset_t& heeded) { return Heeds(heeded, SIGWINCH) && ResizePending(); }

}  // namespace

sigset_t SignalSet(std::initializer_list<int> signals) {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : signals) sigaddset(&set, signal);
  return set;
}

int64_t MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

namespace {

WaitResult WaitFor(int fd, short events, int waitMs, const sigset_t& heeded) {
  sigset_t blocked = heeded;
  sigaddset(&blocked, SIGINT);
  sigaddset(&blocked, SIGTERM);
  sigaddset(&blocked, SIGHUP);
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &blocked, &previous);
  if (PendingSignal() != 0 || StopAwaits(heeded) || ResizeAwaits(heeded)) {
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    // Lifting the block can deliver a signal that came meanwhile, so the interrupt signals are
    // looked at anew, even where a stop or resize led here.
    if (PendingSignal() != 0) return WaitResult::Signal;
    return StopAwaits(heeded) ? WaitResult::Stop : WaitResult::Woken;
  }
  pollfd descriptor{fd, events, 0};
  // 1500 ms becomes 1 s and 500000000 ns; for a negative waitMs this value goes unused, as ppoll
  // gets nullptr.
  const timespec wait{waitMs / 1000, static_cast<long>(waitMs % 1000) * 1000000L};
  const int ready = ppoll(&descriptor, 1, waitMs < 0 ? nullptr : &wait, &previous);
  // Kept at once, since the next call may change errno.
  const int error = errno;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  if (ready > 0) return WaitResult::Ready;
  if (ready == 0) return WaitResult::TimedOut;
  if (error != EINTR) return WaitResult::Failed;
  if (PendingSignal() != 0) return WaitResult::Signal;
  return StopAwaits(heeded) ? WaitResult::Stop : WaitResult::Woken;
}

}  // namespace

WaitResult WaitToRead(int fd, int waitMs, const sigset_t& heeded) { return WaitFor(fd, POLLIN, waitMs, heeded); }

WaitResult WaitToWrite(int fd, int waitMs, const sigset_t& heeded) { return WaitFor(fd, POLLOUT, waitMs, heeded); }

// poll leaves an entry of a negative descriptor alone: a wait for nothing
// but the time and the signals.
WaitResult Pause(int waitMs) { return WaitToRead(-1, waitMs, SignalSet({})); }
