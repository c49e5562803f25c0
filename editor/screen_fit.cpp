#include "editor/screen_fit.h"

#include <unistd.h>

#include "console/screen_model.h"

bool TerminalFitsScreen(int fd, TerminalSize& size) {
  if (isatty(fd) == 0) return true;
  size = ReadTerminalSize(fd);
  return size.rows >= kScreenRows && size.columns >= kScreenColumns;
}
