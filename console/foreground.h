// Whether this process owns its terminal: only the terminal's foreground
// process group may change its modes or draw on it without being stopped.
#pragma once

// True when fd is no terminal, or the terminal's foreground process group
// is this process's.
bool InForeground(int fd);

// Waits, touching nothing on the terminal, until this process is in its
// foreground or one of the interrupt signals is pending.
void WaitForForeground(int fd);
