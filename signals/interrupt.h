// Ctrl-C, kill and hang-up as a request to stop: the handlers only record
// the signal, and the program polls for it, cleans up and exits with
// 128 + the number, so the console's exit handler restores the terminal.
#pragma once

// Installs handlers for SIGINT, SIGTERM and SIGHUP, without SA_RESTART so a
// blocked read or write returns early.
void InstallInterruptHandlers();

// 0, or the number of the last of those signals that arrived.
int PendingSignal();

// A resized terminal window: recorded like the signals above (SIGWINCH,
// with SA_RESTART), taken by the console when it next draws.
void InstallResizeHandler();
bool TakeResize();  // true once after each resize
