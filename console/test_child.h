// For tests only: what the console's process-level tests share when they
// run a scenario in a child process and read what it wrote.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/terminal_caps.h"

// Everything until end of file, or EIO once a terminal's far side is closed.
inline std::string ReadAll(int fd) {
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
      bytes.append(buffer, static_cast<size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      return bytes;
    }
  }
}

// The child's exit code; -1 if a signal killed it.
inline int ExitCode(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Asked in a child of its own, so the test process never loads a terminal.
inline bool TerminfoKnows(const char* term) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    setenv("TERM", term, 1);
    TerminalCaps caps;
    _exit(ReadTerminalCaps(STDERR_FILENO, caps) ? 0 : 1);
  }
  return ExitCode(child) == 0;
}

inline bool TerminfoKnowsXterm() {
  static const bool known = TerminfoKnows("xterm");
  return known;
}
