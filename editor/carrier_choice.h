// The value keys of the carrier field (row 4, column 42): "1" NTT, "2" the
// new carrier.
#pragma once

#include "editor/editor_state.h"
#include "console/key_codes.h"

// "1" or "2" sets the carrier, empties the other carrier's code and moves
// the cursor to the chosen carrier's seconds field; every key then redraws
// the row.
void ChooseCarrier(EditorState& editor, KeyCode key);
