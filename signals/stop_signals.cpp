// Async-signal-safe by construction: each handler stores one flag.
#include "signals/stop_signals.h"

#include <csignal>

namespace stop_signals {

volatile std::sig_atomic_t stopRequested = 0;
volatile std::sig_atomic_t continued = 0;

}  // namespace stop_signals

namespace {

using stop_signals::continued;
using stop_signals::stopRequested;

void RecordStop(int) { stopRequested = 1; }
void RecordContinue(int) { continued = 1; }

void Install(int number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(number, &action, nullptr);
}

// The flag holds 1 and no count, so two SIGTSTP before one call give a single true; the next call
// gives false unless the handler has run again.
bool Take(volatile std::sig_atomic_t& flag) {
  if (flag == 0) return false;
  flag = 0;
  return true;
}

}  // namespace

void InstallStopHandlers() {
  Install(SIGTSTP, RecordStop);
  Install(SIGCONT, RecordContinue);
}

bool TakeStopRequest() { return Take(stopRequested); }

bool TakeContinued() { return Take(continued); }

void StopProcess() {
  struct sigaction ownAction {};
  struct sigaction defaultAction {};
  defaultAction.sa_handler = SIG_DFL;
  sigemptyset(&defaultAction.sa_mask);
  // RecordStop would only set its flag, so the default action stands in for it while the signal is
  // raised; ownAction keeps the handler to be put back at the end.
  sigaction(SIGTSTP, &defaultAction, &ownAction);
  sigset_t stop;
  sigset_t previous;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  // Were SIGTSTP still blocked, raise would leave it pending and return without stopping.
  sigprocmask(SIG_UNBLOCK, &stop, &previous);
  raise(SIGTSTP);  // the process stops here, until SIGCONT
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  // From here SIGTSTP is handled as it was before the call.
  sigaction(SIGTSTP, &ownAction, nullptr);
}
