// Waiting for a descriptor to have bytes, or room for them, in the one way
// that a pending SIGINT, SIGTERM or SIGHUP always ends: those signals, and
// the others the wait is to heed, stay blocked from the check of what is
// pending until ppoll, which lets them in only while it waits, so none can
// slip in between the check and the wait.
#pragma once

#include <csignal>
#include <cstdint>
#include <initializer_list>

enum class WaitResult {
  Ready,     // a read or write will not block: bytes or room, the end, or an error
  TimedOut,  // nothing within the wait
  Signal,    // one of the interrupt signals is pending
  Stop,      // a stop or continue heeded by the wait waits to be handled
  Woken,     // another signal (a resized window) ended the wait early
  Failed,    // ppoll itself failed
};

// The signals a wait heeds beside SIGINT, SIGTERM and SIGHUP, which every
// wait heeds.
sigset_t SignalSet(std::initializer_list<int> signals);

// The clock a wait's deadline is reckoned by, in milliseconds
// (CLOCK_MONOTONIC); async-signal-safe.
int64_t MonotonicMs();

// Waits up to waitMs (-1: without limit, 0: not at all) until fd can be
// read without blocking. A signal of `heeded` ends the wait too: SIGTSTP
// or SIGCONT with Stop (also when one is still to be attended before the
// wait), SIGWINCH with Woken (also when a resize is still to be taken).
WaitResult WaitToRead(int fd, int waitMs, const sigset_t& heeded);
// The same, until a write to fd takes at least one byte without blocking
// (or fails at once).
WaitResult WaitToWrite(int fd, int waitMs, const sigset_t& heeded);

// Waits waitMs, less when a signal comes: a pause that a pending SIGINT,
// SIGTERM or SIGHUP ends at once (Signal), as WaitToRead does.
WaitResult Pause(int waitMs);
