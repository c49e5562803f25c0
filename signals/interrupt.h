// What every signal does to both programs, in this one place:
//  - SIGINT, SIGTERM, SIGHUP ask the run to stop: the handler only records
//    the signal (without SA_RESTART, so a blocked call returns), and the
//    program polls for it, cleans up and exits with 128 + the number, so
//    the console's exit handler restores the terminal.
//  - SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF and SIGXCPU end
//    it at once: the clean-ups registered below run in the handler, then
//    the signal is raised again with its default action, so the parent
//    sees that signal.
//  - SIGPIPE and SIGXFSZ are ignored: the write fails with EPIPE or EFBIG
//    and is handled as the write error it is.
//  - Faults (SIGSEGV, SIGBUS, ...) are left to the default and the
//    sanitizers.
// A signal that was ignored when the program started stays ignored, as
// the caller asked (nohup, a background job of a non-interactive shell).
#pragma once

// Installs the policy; later calls change nothing.
void InstallSignalPolicy();

// 0, or the number of the last of SIGINT, SIGTERM and SIGHUP that arrived.
int PendingSignal();

// Work done before a signal ends the program at once: restoring the
// terminal. Runs inside a signal handler, so it must be async-signal-safe.
// At most four; the rest are dropped.
void AtAbruptEnd(void (*cleanUp)());

// The temporary file that such a signal removes: one at a time, the last
// named; nullptr for none. The path is copied; it must stay valid relative
// to the current directory.
void RemoveOnAbruptEnd(const char* path);

// A resized terminal window: recorded like the signals above (SIGWINCH,
// with SA_RESTART), taken by the console when it next draws.
void InstallResizeHandler();
bool TakeResize();  // true once after each resize
bool ResizePending();  // a resize not taken yet
