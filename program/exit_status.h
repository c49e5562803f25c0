// The exit statuses of both programs, in one place: 0 for a run that did
// its work, 1 for one that failed and said why on standard error, and
// 128 + n for one that signal n ended, as a shell reports a program that
// the signal killed.
#pragma once

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;

constexpr int ExitStatusForSignal(int signal) { return 128 + signal; }

// Ends the process with `status` through exit, so that what was set to run
// at exit (the console's end, which puts the terminal back) still runs.
// For the places deep in a run from which no return reaches main.
[[noreturn]] void EndProgram(int status);
