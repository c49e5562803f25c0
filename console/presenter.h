// Turns the frame a terminal shows into the frame now: a pure function of
// two screens, the terminal's caps and the output charset, giving the bytes
// to write. Rows and columns count from 1.
//
// Only changed cells are drawn. Text colours go to the terminal's eight ANSI
// colours, reverse and blink to its attributes; a blank, non-reverse cell
// over lit graphics dots shows their line-drawing character (line_glyph.h)
// in the dots' colour. After any character whose width the terminal may see
// otherwise (ambiguous ones, "?" for a character the charset lacks) the
// cursor is placed again; for such a character over two cells the second
// cell is blanked first. A row with such a character, now or before, is
// cleared and drawn whole, so a terminal that draws them two columns wide
// ends with what a whole frame gives it; in the last column a narrow
// look-alike stands in for one. A terminal known to draw them one column
// wide (caps.ambiguousWidth) is trusted with them like any narrow
// character: only changed cells are drawn there, and the cursor goes the
// shortest way (a column address, a move right, a line start, or the
// unchanged cells written again). At the end: bells, the cursor at the
// screen cursor, shown or hidden, attributes off.
#pragma once

#include <string>

#include "console/output_charset.h"
#include "console/screen_model.h"
#include "console/terminal_caps.h"

// Appends to out what turns a terminal showing `shown` into `now`.
void PresentFrame(const ScreenModel& shown, const ScreenModel& now, const TerminalCaps& caps,
                  const OutputCharset& charset, std::string& out);

// The same for a terminal whose contents are unknown: clears it first.
void PresentFirstFrame(const ScreenModel& now, const TerminalCaps& caps, const OutputCharset& charset,
                       std::string& out);
