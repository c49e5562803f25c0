// The terminal capabilities the console draws with, read once from terminfo
// at start and kept as plain strings, so the presenter can be given made-up
// ones in tests. Fields are named as terminfo names them. The strings
// without parameters are kept with their delays already turned into
// padding; the Append helpers pad what tiparm gives. Rows and columns of
// the Append helpers count from 1.
#pragma once

#include <cstdint>
#include <string>

#include "console/terminfo_padding.h"

// How many columns the terminal gives a character of ambiguous East Asian
// width (line drawing, Greek, most symbols): found by asking the terminal,
// or not known, which draws as safely as for either.
enum class AmbiguousWidth : uint8_t { Unknown, One, Two };

struct TerminalCaps {
  std::string cup;    // cursor address, two parameters from 0
  std::string clear;  // clear the screen and home the cursor
  std::string sgr0;   // all attributes off
  std::string setaf;  // foreground colour, one ANSI colour parameter
  std::string rev;
  std::string blink;
  std::string civis;  // cursor invisible
  std::string cnorm;  // cursor normal
  std::string bel;
  std::string el;     // clear to end of line
  std::string hpa;    // cursor to a column of its row, one parameter from 0
  std::string cuf;    // cursor right, one parameter
  std::string cr;     // cursor to the row's first column
  std::string cud1;   // cursor down a row
  std::string u7;     // asks where the cursor is; the answer comes as input
  std::string u6;     // the form of that answer, as a scanf-like format
  int colors = 0;
  bool am = false;    // automatic margins
  bool xenl = false;  // the wrap after the last column waits for the next character
  bool newlineReturns = false;  // not terminfo's: the output modes send "\n" as "\r\n"
  AmbiguousWidth ambiguousWidth = AmbiguousWidth::Unknown;  // not terminfo's: the terminal's answer
  PaddingRule padding;  // for cup, setaf, hpa and cuf, whose delays stay until they are expanded
};

struct TerminalSize {
  int rows;
  int columns;
};

// The caps of the terminal on fd, by TERM from the environment. False when
// terminfo does not know the terminal or it cannot place the cursor.
bool ReadTerminalCaps(int fd, TerminalCaps& caps);

// The window size of the terminal on fd; terminfo's lines and cols when the
// system does not tell. Only after ReadTerminalCaps has succeeded.
TerminalSize ReadTerminalSize(int fd);

void AppendCursorAddress(std::string& out, const TerminalCaps& caps, int row, int column);
// Nothing when the terminal has no such capability.
void AppendColumnAddress(std::string& out, const TerminalCaps& caps, int column);
void AppendCursorRight(std::string& out, const TerminalCaps& caps, int count);
void AppendForeground(std::string& out, const TerminalCaps& caps, int ansiColour);
// This screen's colour (0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta,
// 6 yellow, 7 white) by its ANSI number.
int AnsiColourOf(int colour);
