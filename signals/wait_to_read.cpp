#include "signals/wait_to_read.h"

#include <poll.h>

#include <cerrno>
#include <csignal>
#include <ctime>

#include "signals/interrupt.h"
#include "signals/stop_signals.h"

namespace {

bool Ends(bool stopEnds) { return stopEnds && StopOrContinuePending(); }

}  // namespace

WaitResult WaitToRead(int fd, int waitMs, bool stopEnds) {
  sigset_t interrupts;
  sigset_t previous;
  sigemptyset(&interrupts);
  sigaddset(&interrupts, SIGINT);
  sigaddset(&interrupts, SIGTERM);
  sigaddset(&interrupts, SIGHUP);
  if (stopEnds) {
    sigaddset(&interrupts, SIGTSTP);
    sigaddset(&interrupts, SIGCONT);
  }
  sigprocmask(SIG_BLOCK, &interrupts, &previous);
  if (PendingSignal() != 0 || Ends(stopEnds)) {
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    return PendingSignal() != 0 ? WaitResult::Signal : WaitResult::Stop;
  }
  pollfd input{fd, POLLIN, 0};
  const timespec wait{waitMs / 1000, static_cast<long>(waitMs % 1000) * 1000000L};
  const int ready = ppoll(&input, 1, waitMs < 0 ? nullptr : &wait, &previous);
  const int error = errno;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  if (ready > 0) return WaitResult::Ready;
  if (ready == 0) return WaitResult::TimedOut;
  if (error != EINTR) return WaitResult::Failed;
  if (PendingSignal() != 0) return WaitResult::Signal;
  return Ends(stopEnds) ? WaitResult::Stop : WaitResult::Woken;
}

// poll leaves an entry of a negative descriptor alone: a wait for nothing
// but the time and the signals.
WaitResult Pause(int waitMs) { return WaitToRead(-1, waitMs); }
