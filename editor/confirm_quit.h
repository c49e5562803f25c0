// ESC: the question whether to leave without saving.
#pragma once

#include "editor/editor_state.h"
#include "editor/outcome.h"

// "Y" or "y" clears the screen and gives Quit, writing nothing; "N" or "n"
// rebuilds the editor screen and gives GoOn. Every other character is
// ignored while the question waits.
Outcome ConfirmQuit(EditorState& editor);
