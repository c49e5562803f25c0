// A key is waited for by WaitToRead, which a pending signal always ends.
#include "console/terminal_input.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "signals/interrupt.h"
#include "signals/wait_to_read.h"

namespace {

struct SavedModes {
  bool saved = false;
  int fd = -1;
  termios modes{};
};

SavedModes savedModes;
SavedModes savedEcho;
bool answerModes = false;  // savedModes were saved by EnterAnswerInput

InputRead Read(int fd, uint8_t* buffer, size_t capacity) {
  for (;;) {
    const ssize_t got = read(fd, buffer, capacity);
    if (got > 0) return {InputStatus::Bytes, static_cast<size_t>(got), 0};
    if (got == 0) return {InputStatus::Ended, 0, 0};
    if (errno == EINTR) {
      if (PendingSignal() != 0) return {InputStatus::Signal, 0, PendingSignal()};
      continue;
    }
    if (errno == EAGAIN) return {InputStatus::TimedOut, 0, 0};
    return {errno == EIO ? InputStatus::HungUp : InputStatus::Ended, 0, 0};
  }
}

}  // namespace

bool EnterRawInput(int fd) {
  termios modes{};
  if (tcgetattr(fd, &modes) != 0) return false;
  if (!savedModes.saved) savedModes = {true, fd, modes};
  modes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL | ISIG | IEXTEN));
  modes.c_iflag &= static_cast<tcflag_t>(~(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT));
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return tcsetattr(fd, TCSANOW, &modes) == 0;
}

bool EnterAnswerInput(int fd) {
  termios modes{};
  if (tcgetattr(fd, &modes) != 0) return false;
  if (savedModes.saved) return true;
  savedModes = {true, fd, modes};
  answerModes = true;
  modes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL | IEXTEN));
  modes.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR | ISTRIP));
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return tcsetattr(fd, TCSANOW, &modes) == 0;
}

void LeaveAnswerInput() {
  if (!answerModes) return;
  answerModes = false;
  if (!savedModes.saved) return;
  tcsetattr(savedModes.fd, TCSANOW, &savedModes.modes);
  savedModes.saved = false;
}

void AllowSignalKeys(bool allow) {
  termios modes{};
  if (!savedModes.saved || tcgetattr(savedModes.fd, &modes) != 0) return;
  // Keys typed meanwhile stay queued through a stop (NOFLSH); Ctrl-\ stays a key.
  if (allow) {
    modes.c_lflag |= ISIG | NOFLSH;
    modes.c_cc[VQUIT] = _POSIX_VDISABLE;
  } else {
    modes.c_lflag &= static_cast<tcflag_t>(~(ISIG | NOFLSH));
  }
  tcsetattr(savedModes.fd, TCSANOW, &modes);
}

bool SilenceEcho(int fd) {
  termios modes{};
  if (tcgetattr(fd, &modes) != 0) return false;
  const pid_t foreground = tcgetpgrp(fd);
  if (foreground >= 0 && foreground != getpgrp()) return true;  // SIGTTOU otherwise
  if (!savedEcho.saved) savedEcho = {true, fd, modes};
  modes.c_lflag &= static_cast<tcflag_t>(~ECHO);
  return tcsetattr(fd, TCSANOW, &modes) == 0;
}

// Raw modes first: on the same terminal they were saved with echo already off.
void RestoreTerminalInput() {
  if (savedModes.saved) {
    tcsetattr(savedModes.fd, TCSANOW, &savedModes.modes);
    savedModes.saved = false;
  }
  answerModes = false;
  termios modes{};
  if (savedEcho.saved && tcgetattr(savedEcho.fd, &modes) == 0) {
    modes.c_lflag = (modes.c_lflag & static_cast<tcflag_t>(~ECHO)) | (savedEcho.modes.c_lflag & ECHO);
    tcsetattr(savedEcho.fd, TCSANOW, &modes);
  }
  savedEcho.saved = false;
}

// A resize that came while the screen was drawn is drawn for before the
// wait, not after the next key; so is a stop or continue.
InputRead ReadInput(int fd, uint8_t* buffer, size_t capacity, int waitMs) {
  switch (WaitToRead(fd, waitMs, SignalSet({SIGTSTP, SIGCONT, SIGWINCH}))) {
    case WaitResult::Ready:
      return Read(fd, buffer, capacity);
    case WaitResult::TimedOut:
      return {InputStatus::TimedOut, 0, 0};
    case WaitResult::Signal:
      return {InputStatus::Signal, 0, PendingSignal()};
    case WaitResult::Stop:
    case WaitResult::Woken:
      return {InputStatus::Woken, 0, 0};
    case WaitResult::Failed:
      break;
  }
  return {InputStatus::Ended, 0, 0};
}
