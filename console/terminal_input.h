// Raw, unechoed input on a terminal, and the one way the keyboard waits for
// bytes. Raw: no line editing, no echo, no signal keys (Ctrl-C, Ctrl-Z and
// Ctrl-\ arrive as bytes), no flow control (Ctrl-S is a key), CR kept as
// CR. Apart from that, echo alone can be turned off while a screen is live.
// The modes found first are put back by RestoreTerminalInput, which the
// console's exit handler calls however the program ends. Modes change with
// TCSANOW: keys typed meanwhile stay queued for whoever reads next.
#pragma once

#include <cstddef>
#include <cstdint>

// Saves fd's modes (the first time) and makes its input raw. False when fd
// is not a terminal.
bool EnterRawInput(int fd);
// Turns ECHO alone off on fd (line editing and signal keys stay as they
// are), so keys typed while a screen is drawn do not write into it. Not
// from a background process group, which the terminal would stop for it.
// False when fd is not a terminal.
bool SilenceEcho(int fd);
// Puts back the modes saved by EnterRawInput, then the echo SilenceEcho
// found, and forgets both; nothing when there are none, so it is safe to
// call again and from the exit path.
void RestoreTerminalInput();
// While an answer the terminal owes to a query is read from fd: input not
// in lines and unechoed, signal keys still signals; the modes it found,
// which RestoreTerminalInput puts back too, come back with
// LeaveAnswerInput. Nothing changes on input already raw. False when fd is
// not a terminal.
bool EnterAnswerInput(int fd);
void LeaveAnswerInput();
// In raw mode, lets the terminal turn Ctrl-C and Ctrl-Z into signals again
// (allow) or not, while keys are left unread; nothing outside raw mode.
void AllowSignalKeys(bool allow);

enum class InputStatus {
  Bytes,     // count bytes arrived
  TimedOut,  // nothing within the wait
  Ended,     // the input has ended
  HungUp,    // the terminal went away (its window was closed)
  Signal,    // SIGINT, SIGTERM or SIGHUP arrived; signal holds it
  Woken,     // another signal (a resized window, a stop) ended the wait early
};

struct InputRead {
  InputStatus status = InputStatus::Ended;
  size_t count = 0;
  int signal = 0;
};

// Waits up to waitMs (-1: without limit) for bytes on fd and reads what has
// come. A signal recorded by the interrupt handlers, before or during the
// wait, ends the wait at once, and so does a stop, continue or resize not
// yet taken (Woken); none can slip in between the check and the wait.
InputRead ReadInput(int fd, uint8_t* buffer, size_t capacity, int waitMs);
