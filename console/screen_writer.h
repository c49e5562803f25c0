// The one way text enters the screen: wrapping at column 80, scrolling at
// row 25, tabs, the bell and the double-byte rules all live here.
// Rows and columns count from 1.
#pragma once

#include <string_view>

#include "console/screen_model.h"

// Writes Shift-JIS bytes at the screen cursor in the current text colour.
// Each call is decoded on its own: a lead byte that ends the call is a byte
// without its trail. Never interprets data as terminal control; the held
// text position is left alone.
void WriteText(ScreenModel& screen, std::string_view bytes);
