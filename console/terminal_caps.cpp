// terminfo through ncurses' low-level calls only: setupterm, tigetstr,
// tigetnum, tigetflag, tiparm. term.h's macros stay inside this file.
#include "console/terminal_caps.h"

#include <sys/ioctl.h>

// term.h last: it defines macros with everyday names.
#include <term.h>

namespace {

std::string StringCap(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

void AppendParameterized(std::string& out, const std::string& capability, int first, int second = 0) {
  if (capability.empty()) return;
  const char* expanded = tiparm(capability.c_str(), first, second);
  if (expanded != nullptr) out += expanded;
}

}  // namespace

bool ReadTerminalCaps(int fd, TerminalCaps& caps) {
  int status = 0;
  if (setupterm(nullptr, fd, &status) != 0 || status != 1) return false;  // 0 is OK, status 1 found
  caps.cup = StringCap("cup");
  caps.clear = StringCap("clear");
  caps.sgr0 = StringCap("sgr0");
  caps.setaf = StringCap("setaf");
  caps.rev = StringCap("rev");
  caps.blink = StringCap("blink");
  caps.civis = StringCap("civis");
  caps.cnorm = StringCap("cnorm");
  caps.bel = StringCap("bel");
  caps.el = StringCap("el");
  caps.colors = tigetnum("colors");
  if (caps.colors < 0) caps.colors = 0;
  caps.am = tigetflag("am") > 0;
  caps.xenl = tigetflag("xenl") > 0;
  return !caps.cup.empty();
}

TerminalSize ReadTerminalSize(int fd) {
  winsize window{};
  if (ioctl(fd, TIOCGWINSZ, &window) == 0 && window.ws_row > 0 && window.ws_col > 0) {
    return {window.ws_row, window.ws_col};
  }
  return {tigetnum("lines"), tigetnum("cols")};
}

void AppendCursorAddress(std::string& out, const TerminalCaps& caps, int row, int column) {
  AppendParameterized(out, caps.cup, row - 1, column - 1);
}

void AppendForeground(std::string& out, const TerminalCaps& caps, int ansiColour) {
  AppendParameterized(out, caps.setaf, ansiColour);
}
