// What every signal does to both programs, in this one place (the table
// kSignalTable in interrupt.cpp, by number):
//  - SIGINT, SIGTERM, SIGHUP ask the run to stop: the handler only records
//    the signal (without SA_RESTART, so a blocked call returns), and the
//    program polls for it, cleans up and exits with 128 + the number, so
//    the console's exit handler restores the terminal.
//  - Every other signal whose default action ends the process ends it at
//    once: SIGQUIT, SIGTRAP, SIGUSR1, SIGUSR2, SIGALRM, SIGSTKFLT, SIGXCPU,
//    SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSYS and the real-time signals
//    SIGRTMIN to SIGRTMAX. The clean-ups registered below (the terminal's
//    modes, colours and cursor, the cursor below the screen) run in the
//    handler, the temporary file is removed, and the signal is raised
//    again with its default action, so the parent sees that signal.
//  - The crash signals SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT do the
//    same with the same async-signal-safe clean-ups; a fault the kernel
//    found goes on to whatever handled it before (a sanitizer's report).
//  - SIGPIPE and SIGXFSZ are ignored: the write fails with EPIPE or EFBIG
//    and is handled as the write error it is.
//  - SIGTSTP and SIGCONT are job control (stop_signals.h), SIGWINCH a
//    resize (below); SIGCHLD, SIGURG, SIGTTIN and SIGTTOU keep their
//    default, and SIGKILL and SIGSTOP cannot be caught.
// A signal that was ignored when the program started stays ignored, as
// the caller asked (nohup, a background job of a non-interactive shell).
#pragma once

#include <csignal>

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
// Set by the handler, taken by TakeResize; only read elsewhere.
namespace resize_signal {
extern volatile std::sig_atomic_t resized;
}  // namespace resize_signal

// A resize not taken yet: asked after every change to the screen, so one
// load where it is asked.
inline bool ResizePending() { return resize_signal::resized != 0; }
