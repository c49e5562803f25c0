// ESC: the question whether to leave without saving.
#pragma once

#include "editor/editor_state.h"

// "Y" or "y" clears the screen and ends the program with exit code 0,
// writing nothing; "N" or "n" rebuilds the editor screen and returns.
// Every other character is ignored while the question waits.
void ConfirmQuit(EditorState& editor);
