// terminfo through ncurses' low-level calls only: setupterm, tigetstr,
// tigetnum, tigetflag, tiparm. term.h's macros stay inside this file.
#include "console/terminal_caps.h"

#include <sys/ioctl.h>
#include <termios.h>

// term.h last: it defines macros with everyday names.
#include <term.h>

namespace {

const char* RawStringCap(const char* name) {
  const char* value = tigetstr(name);
  // tigetstr gives null for a capability the terminal lacks and -1 for a name that is no string
  // capability; both become "", so callers need only test for empty.
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return "";
  return value;
}

std::string PaddedStringCap(const char* name, const PaddingRule& rule) {
  std::string padded;
  AppendPadded(padded, RawStringCap(name), rule);
  return padded;
}

void AppendParameterized(std::string& out, const TerminalCaps& caps, const std::string& capability, int first,
                         int second = 0) {
  if (capability.empty()) return;
  // Parameters go in before the delays are padded. The result is appended at once because a later
  // tiparm call may reuse its buffer.
  const char* expanded = tiparm(capability.c_str(), first, second);
  if (expanded != nullptr) AppendPadded(out, expanded, caps.padding);
}

struct LineSpeed {
  speed_t code;
  int baud;
};

// The B constants are codes that need not equal the rate they stand for, hence a table instead of
// a cast.
constexpr LineSpeed kLineSpeeds[] = {
    {B50, 50},       {B75, 75},       {B110, 110},     {B134, 134},     {B150, 150},
    {B200, 200},     {B300, 300},     {B600, 600},     {B1200, 1200},   {B1800, 1800},
    {B2400, 2400},   {B4800, 4800},   {B9600, 9600},   {B19200, 19200}, {B38400, 38400},
    {B57600, 57600}, {B115200, 115200}, {B230400, 230400},
};

// 0 when the line's speed is not known.
int OutputBaud(int fd) {
  termios modes{};
  if (tcgetattr(fd, &modes) != 0) return 0;
  const speed_t code = cfgetospeed(&modes);
  for (const LineSpeed& speed : kLineSpeeds) {
    if (speed.code == code) return speed.baud;
  }
  return 0;
}

// As tputs decides: mandatory delays always, the others only without flow
// control on a line at least padding_baud_rate fast.
PaddingRule ReadPaddingRule(int fd) {
  const int baud = OutputBaud(fd);
  const int padBaudRate = tigetnum("pb");
  PaddingRule rule;
  // An absent flag gives 0 and an absent number a negative value, so without pb there are no
  // normal delays. With pb at 9600, a line at 19200 gets them and one at 1200 does not; an unknown
  // speed counts as 0 and gets none.
  rule.normalDelays = tigetflag("xon") <= 0 && padBaudRate > 0 && baud >= padBaudRate;
  // A byte takes ten bits on the line with its start and stop bits, so 9600 baud is 960 bytes per
  // second. The result is 0 with npc or an unknown speed.
  rule.bytesPerSecond = tigetflag("npc") > 0 ? 0 : baud / 10;
  // Without a pad capability this reads the terminator of "", so the pad byte is null.
  rule.padByte = RawStringCap("pad")[0];
  return rule;
}

}  // namespace

bool ReadTerminalCaps(int fd, TerminalCaps& caps) {
  int status = 0;
  // Passing status makes setupterm return on an error; with a null pointer there it would print a
  // message and exit the program.
  if (setupterm(nullptr, fd, &status) != 0 || status != 1) return false;  // 0 is OK, status 1 found
  // Has to follow setupterm, whose entry it reads, and come before the PaddedStringCap calls,
  // which use the rule.
  caps.padding = ReadPaddingRule(fd);
  caps.cup = RawStringCap("cup");
  caps.setaf = RawStringCap("setaf");
  caps.clear = PaddedStringCap("clear", caps.padding);
  caps.sgr0 = PaddedStringCap("sgr0", caps.padding);
  caps.rev = PaddedStringCap("rev", caps.padding);
  caps.blink = PaddedStringCap("blink", caps.padding);
  caps.civis = PaddedStringCap("civis", caps.padding);
  caps.cnorm = PaddedStringCap("cnorm", caps.padding);
  caps.bel = PaddedStringCap("bel", caps.padding);
  caps.el = PaddedStringCap("el", caps.padding);
  caps.hpa = RawStringCap("hpa");
  caps.cuf = RawStringCap("cuf");
  caps.cr = PaddedStringCap("cr", caps.padding);
  caps.cud1 = PaddedStringCap("cud1", caps.padding);
  caps.u7 = PaddedStringCap("u7", caps.padding);
  caps.u6 = RawStringCap("u6");
  caps.colors = tigetnum("colors");
  // tigetnum reports a missing number as negative; 0 then means no colours.
  if (caps.colors < 0) caps.colors = 0;
  caps.am = tigetflag("am") > 0;
  caps.xenl = tigetflag("xenl") > 0;
  termios modes{};
  // ONLCR works only while OPOST is on, so both are needed; if the modes cannot be read, this is
  // false.
  caps.newlineReturns = tcgetattr(fd, &modes) == 0 && (modes.c_oflag & OPOST) != 0 && (modes.c_oflag & ONLCR) != 0;
  return !caps.cup.empty();
}

TerminalSize ReadTerminalSize(int fd) {
  winsize window{};
  // A size of 0 rows or columns means that the system does not know it, so it is treated like a
  // failed call.
  if (ioctl(fd, TIOCGWINSZ, &window) == 0 && window.ws_row > 0 && window.ws_col > 0) {
    return {window.ws_row, window.ws_col};
  }
  return {tigetnum("lines"), tigetnum("cols")};
}

void AppendCursorAddress(std::string& out, const TerminalCaps& caps, int row, int column) {
  // From counting from 1 to cup's counting from 0: row 1, column 1 is sent as 0, 0.
  AppendParameterized(out, caps, caps.cup, row - 1, column - 1);
}

void AppendColumnAddress(std::string& out, const TerminalCaps& caps, int column) {
  AppendParameterized(out, caps, caps.hpa, column - 1);
}

void AppendCursorRight(std::string& out, const TerminalCaps& caps, int count) {
  // A distance and not a position, so nothing is subtracted.
  AppendParameterized(out, caps, caps.cuf, count);
}

void AppendForeground(std::string& out, const TerminalCaps& caps, int ansiColour) {
  AppendParameterized(out, caps, caps.setaf, ansiColour);
}

int AnsiColourOf(int colour) {
  static constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  // Blue and red swap their bits between the two numberings: yellow, 6 here (binary 110), is ANSI
  // 3 (011). The mask keeps the index inside the table, so 9 is taken as 1 and gives 4.
  return kAnsiColour[colour & 7];
}
