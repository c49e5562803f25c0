// The screen as plain UTF-8 text, for output off a terminal and for tests:
// rows 1 to the last non-blank row, each ended by "\n", trailing ASCII
// blanks removed; "" for an all-blank screen. Graphics are not part of it.
#pragma once

#include <string>

#include "console/output_charset.h"
#include "console/screen_model.h"
#include "console/terminal_caps.h"

std::string ScreenText(const ScreenModel& screen);

// The same rows for a terminal, in the output charset, each run of
// characters in its colour (when the terminal has eight or more) and each
// row ended with the attributes off.
void AppendColouredScreenText(std::string& out, const ScreenModel& screen, const TerminalCaps& caps,
                              const OutputCharset& charset);
