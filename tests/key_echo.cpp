// A test program for the keyboard on a real terminal. Reads keys and
// appends each key code, in hex, to keys.txt in the current directory,
// and shows it on its screen, until the key "q". With the arguments
// "line N" it reads lines of at most N - 1 bytes instead and appends each
// line's Shift-JIS bytes in hex, until a line "q".
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/console.h"
#include "signals/interrupt.h"

namespace {

void Append(int fd, const std::string& line) {
  if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) std::exit(2);
}

std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

void EchoKeys(int fd) {
  for (;;) {
    const KeyCode key = ReadKey();
    if (key == CharacterKey('q')) return;
    Append(fd, Hex(key, 4) + "\n");
    Print("key " + Hex(key, 4) + "\n");
  }
}

void EchoLines(int fd, size_t size) {
  char line[256];
  for (;;) {
    Print("> ");
    ReadLine(line, size);
    Print("\n");
    if (std::strcmp(line, "q") == 0) return;
    std::string bytes = "LINE";
    for (const char* byte = line; *byte != '\0'; ++byte) bytes += " " + Hex(static_cast<unsigned char>(*byte), 2);
    Append(fd, bytes + "\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  InstallSignalPolicy();
  StartConsole();
  OpenScreen();
  ClearScreen();
  const int fd = open("keys.txt", O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
  if (fd < 0) return 2;
  if (argc == 3 && std::strcmp(argv[1], "line") == 0) {
    const long size = std::strtol(argv[2], nullptr, 10);
    EchoLines(fd, size > 0 && size <= 256 ? static_cast<size_t>(size) : 82);
  } else {
    EchoKeys(fd);
  }
  close(fd);
  return 0;
}
