// Async-signal-safe by construction: the handler stores one number.
#include "interrupt.h"

#include <csignal>
#include <initializer_list>

namespace {

// Keeps the number of the last signal caught, 0 until one arrives, for the program to poll through
// PendingSignal.
volatile std::sig_atomic_t pendingSignal = 0;

void RecordSignal(int number) { pendingSignal = number; }

}  // namespace

void InstallInterruptHandlers() {
  struct sigaction action {};
  action.sa_handler = RecordSignal;
  sigemptyset(&action.sa_mask);
  // Without SA_RESTART a blocked read returns with EINTR, so its caller gets to look at
  // PendingSignal.
  action.sa_flags = 0;
  for (int number : {SIGINT, SIGTERM, SIGHUP}) sigaction(number, &action, nullptr);
}

int PendingSignal() { return pendingSignal; }
