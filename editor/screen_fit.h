// Whether the user's terminal can show the 80 x 25 editor screen.
#pragma once

#include "console/terminal_caps.h"

// True when `fd` is no terminal (nothing is drawn live there) or a terminal
// of at least 80 x 25; its size is left in `size` when it is a terminal.
bool TerminalFitsScreen(int fd, TerminalSize& size);
