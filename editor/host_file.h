// HOST.DAT for hostset: its rows to and from the file's lines, which are
// hosttable/host_lines.h's. Every field stays text.
#pragma once

#include "editor/editor_state.h"
#include "files/file_result.h"

// Every row: empty name, empty codes, carrier "ＮＴＴ".
void FillDefaultRows(EditorState& editor);

// Replaces rows 0 to 99 with the file's fields as text; the closing days
// are asked again at every save, so they are not kept. Fails when the file
// cannot be opened or a read fails.
FileResult ReadHostFile(const char* path, EditorState& editor);

// Writes the 402 lines to a fresh file beside `path`, makes it durable and
// renames it over `path`, so a failure leaves any earlier file as it was.
// A pending signal stops it before the rename, as EINTR.
FileResult WriteHostFile(const char* path, const EditorState& editor);
