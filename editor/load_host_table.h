// Filling the table once at start: HOST.DAT if there is one, else the names
// of ZQT_AUTO.IDX, else empty rows; in the directory of the last argument
// or the current one. Each file is taken under its upper-case name or else
// the one name that matches it ignoring case. Fixes the save path: the
// HOST.DAT read, or HOST.DAT when none was.
#pragma once

#include "editor/editor_state.h"

enum class LoadResult {
  Loaded,
  // HOST.DAT is there but cannot be read: starting without it would
  // overwrite the real table at the next save.
  HostFileUnreadable,
  PathTooLong,    // the directory leaves no room for the file names
  AmbiguousName,  // two or more names could be HOST.DAT, or ZQT_AUTO.IDX
};

// The current row becomes 0 and both closing days empty. Every result but
// Loaded queues its line for standard error. On HostFileUnreadable the
// save path names the HOST.DAT concerned and hostFileError says why.
LoadResult LoadHostTable(EditorState& editor, int argc, char** argv);
