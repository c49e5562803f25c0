// A script of keys for a program run in memory: typed text stands for
// itself (UTF-8, one key a character) and the command keys are named in
// angle brackets, as the old keyboard labels them:
//   <ESC> <RETURN> <ROLLUP> <ROLLDOWN> <INS> <UP> <LEFT> <RIGHT> <DOWN>
//   <HELP> <F10> <BS> (Backspace), and <LT> for a typed "<".
// It becomes the terminal bytes the console's key decoder reads.
#pragma once

#include <string>
#include <string_view>

struct KeyScript {
  std::string bytes;  // as a terminal would send them
  int keyCount = 0;
};

// False, with the reason, for an unknown name, an unclosed "<", a control
// character in the text, or an <ESC> that the next text would join into
// a key sequence.
bool ParseKeyScript(std::string_view script, KeyScript& keys, std::string& error);
