// The screen as plain UTF-8 text, for output off a terminal and for tests:
// rows 1 to the last non-blank row, each ended by "\n", trailing ASCII
// blanks removed; "" for an all-blank screen. Graphics are not part of it.
#pragma once

#include <string>

#include "console/screen_model.h"

std::string ScreenText(const ScreenModel& screen);
