// HELP: the full table of both carriers' rates, until any key.
#pragma once

#include "editor/editor_state.h"

// Shows the rates with the cursor hidden, waits for any key (which does
// nothing else), beeps and rebuilds the editor screen on the same row.
void ShowTariffHelp(EditorState& editor);

// The rates screen alone, drawn over a cleared screen with the cursor hidden.
void DrawTariffHelp();
