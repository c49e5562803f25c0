// f·10: the two closing days are asked on rows 7 to 9, the table is written
// to the save path and the closing message tells the user what to do next.
#pragma once

#include "editor/editor_state.h"
#include "editor/outcome.h"

// Saved once HOST.DAT is written and the closing message shown; the lines
// that failed saves before it queued for standard error are taken back.
// When it cannot be written it says so and why, queues the line for
// standard error, waits for a key and gives GoOn with the editor screen
// rebuilt and every edit kept; the file on disk stays as it was. Failed
// when a signal came during the save: no file is written.
Outcome SaveHostTable(EditorState& editor);
