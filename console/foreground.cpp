// A job continued in the background hears nothing when it is brought to
// the foreground later (the shell sends SIGCONT only to a stopped job), so
// the wait looks again every tenth of a second.
#include "console/foreground.h"

#include <unistd.h>

#include <ctime>

#include "signals/interrupt.h"

bool InForeground(int fd) {
  if (isatty(fd) == 0) return true;
  const pid_t foreground = tcgetpgrp(fd);
  return foreground < 0 || foreground == getpgrp();
}

void WaitForForeground(int fd) {
  while (!InForeground(fd) && PendingSignal() == 0) {
    const timespec pause{0, 100 * 1000000L};
    nanosleep(&pause, nullptr);  // a signal ends it early, which is as good
  }
}
