// ZQT's auto-dial index ZQT_AUTO.IDX: records of four text lines, of which
// hostset takes only line 2 (a marker byte, then the center name). Record i
// (lines 4i+1 to 4i+4, from 1) gives row i.
#pragma once

#include "editor/editor_state.h"

// Sets every row to the default row with the name of its record, cut to 20
// bytes without splitting a character; a missing record or line gives an
// empty name. False when the file cannot be opened or a read fails.
bool ImportAutoIndex(const char* path, EditorState& editor);
