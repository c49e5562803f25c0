// The key sequences a terminal's terminfo entry gives for the keys of the
// map, read once when a program first reads a key on a terminal.
#pragma once

#include "console/key_decoder.h"

// Uses the terminfo entry already loaded for the screen, or loads the one of
// TERM for fd. Leaves keys empty when terminfo does not know the terminal.
void ReadTerminalKeys(int fd, TerminalKeys& keys);
