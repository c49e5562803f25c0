// Waiting for a descriptor to have bytes, in the one way that a pending
// SIGINT, SIGTERM or SIGHUP always ends: those signals stay blocked from
// the check of PendingSignal until ppoll, which lets them in only while it
// waits, so none can slip in between the check and the wait.
#pragma once

enum class WaitResult {
  Ready,     // a read will not block (bytes, the end, or an error to report)
  TimedOut,  // nothing within the wait
  Signal,    // one of the interrupt signals is pending
  Stop,      // with stopEnds: a stop or continue waits to be attended
  Woken,     // another signal (a resized window) ended the wait early
  Failed,    // ppoll itself failed
};

// Waits up to waitMs (-1: without limit, 0: not at all) until fd can be
// read without blocking. With stopEnds, a stop or continue (SIGTSTP,
// SIGCONT) ends the wait in the same way, so that a program waiting for
// more of a file still stops when told to.
WaitResult WaitToRead(int fd, int waitMs, bool stopEnds = false);

// Waits waitMs, less when a signal comes: a pause that a pending SIGINT,
// SIGTERM or SIGHUP ends at once (Signal), as WaitToRead does.
WaitResult Pause(int waitMs);
