// The key loop's one step: a command key (compared as a whole key code)
// runs its command, then the value handler of the field that was active
// when the key came gets the key too. The active field is the column of the
// held text position on row 4.
#pragma once

#include "console/key_codes.h"
#include "editor/editor_state.h"
#include "editor/outcome.h"

// Drops what a line input left unread, waits for a key and handles it.
// Anything but GoOn ends the run; no value handler sees that key.
Outcome DispatchKey(EditorState& editor);

// Handles one key as DispatchKey does once it has it.
Outcome DispatchKeyCode(EditorState& editor, KeyCode key);

// Rows wrap around: 0 before 99, 99 before 0. The cursor column stays.
void PreviousRow(EditorState& editor);
void NextRow(EditorState& editor);

// Field columns in a ring 29 -> 42 -> 54 -> 29; any other column stays.
// The cursor goes to row 4 at the resulting column; the row is not redrawn.
void FieldLeft(int column);
void FieldRight(int column);
