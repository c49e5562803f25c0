// HOST.DAT as hostset reads and writes it: 400 row lines (name, NTT seconds
// code, carrier, new-carrier seconds code per row, rows from 0), then the
// NTT and the new-carrier closing day. Every field stays text.
#pragma once

#include "editor/editor_state.h"

// Every row: empty name, empty codes, carrier "ＮＴＴ".
void FillDefaultRows(EditorState& editor);

// Replaces rows 0 to 99 with the file's, each line taken with its field's
// byte limit and stored without its last byte; a missing line gives the
// default row's value. The closing days are not read. False when the file
// cannot be opened or a read fails.
bool ReadHostFile(const char* path, EditorState& editor);

// Writes the 402 lines to a fresh file beside `path`, makes it durable and
// renames it over `path`, so a failure leaves any earlier file as it was.
// False on any failure.
bool WriteHostFile(const char* path, const EditorState& editor);
