// Job control: SIGTSTP (Ctrl-Z, kill -TSTP) as a request to stop, SIGCONT
// as news that the process was continued. The handlers only record them;
// the console puts the terminal back before stopping and takes it again
// after, at its next chance.
#pragma once

#include <csignal>

// Installs handlers for SIGTSTP and SIGCONT, without SA_RESTART so a
// blocked wait returns early.
void InstallStopHandlers();

bool TakeStopRequest();  // true once after each SIGTSTP
bool TakeContinued();    // true once after each SIGCONT
// Each set by its handler, taken by the call above; only read elsewhere.
namespace stop_signals {
extern volatile std::sig_atomic_t stopRequested;
extern volatile std::sig_atomic_t continued;
}  // namespace stop_signals

// Asked after every change to the screen: two loads where it is asked.
inline bool StopOrContinuePending() { return stop_signals::stopRequested != 0 || stop_signals::continued != 0; }

// Stops the process as SIGTSTP's own action would (nothing happens where
// the system discards that, in an orphaned process group); returns once it
// has been continued.
void StopProcess();
