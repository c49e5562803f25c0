// The editor screen: header of rows 1 and 2, the data row 4, the key-help
// line of row 6, the tariff legend of rows 12 to 24 and the frame lines on
// the graphics plane. Rows and columns from 1; dots from 0.
#pragma once

#include "editor/editor_state.h"

// Draws the whole screen, shows the current row and leaves the cursor on
// the carrier field (row 4, column 42). The text colour is left at 6.
void DrawMainScreen(const EditorState& editor);

// Redraws row 4 from the current row; the cursor column is kept.
void ShowCurrentRow(const EditorState& editor);
