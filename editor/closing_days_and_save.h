// f·10: the two closing days are asked on rows 7 to 9, the table is written
// to the save path and the closing message tells the user what to do next.
#pragma once

#include "editor/editor_state.h"

// Ends the program with exit code 0 once HOST.DAT is saved. When it cannot
// be written it says so, waits for a key and returns to the editor with the
// screen rebuilt and every edit kept; the file on disk stays as it was.
void SaveHostTable(EditorState& editor);
