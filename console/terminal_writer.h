// How the console writes to the terminal, or wherever standard output and
// standard error lead, so that a terminal that takes nothing (its output
// stopped with Ctrl-S, a window whose side nobody reads) never keeps a
// signal from ending the program:
//  - the bytes go through a descriptor that does not block: one of the
//    console's own for the same file, opened anew so that the shell's,
//    which shares the original, keeps its flags; and a full terminal is
//    waited for with WaitToWrite, which a pending SIGINT, SIGTERM or
//    SIGHUP always ends;
//  - a stop, continue or resize that ends that wait ends nothing else: the
//    write goes on;
//  - once one of those three signals is pending the program is on its way
//    out, and what it still writes (the rest of a frame, the last frame,
//    the colours and the cursor put back) waits for the terminal one
//    second in all, and what the terminal has not taken by then is
//    dropped: a slow terminal that drains still gets it all, and one that
//    takes nothing costs that second and no more.
// A regular file never makes a write wait for ever, and is written as it is.
#pragma once

#include <cstddef>
#include <string_view>

// True when every byte was taken.
bool WriteToTerminal(int fd, std::string_view bytes);

// The same for the clean-up in the handler of a signal that ends the
// program at once: async-signal-safe, and waiting one second of its own.
void WriteToTerminalAtAbruptEnd(int fd, const char* bytes, size_t size);
