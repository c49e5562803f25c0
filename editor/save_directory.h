// The directory HOST.DAT is saved in, looked at once at start: one that is
// not there, or is no directory, can never take the save, so the editing
// is refused before it begins; one that only cannot be written now is
// edited, as the user may mend it before saving, with a warning.
#pragma once

#include "files/file_result.h"

enum class DirectoryUse {
  Writable,
  Unwritable,  // a directory, but new files cannot be made in it now
  Unusable,    // missing, no directory, or cannot be looked at
};

struct DirectoryCheck {
  DirectoryUse use = DirectoryUse::Writable;
  FileResult why;  // why it is unwritable or unusable
};

// The directory of `savePath`, its part up to the last "/"; the current
// directory when there is none.
DirectoryCheck CheckSaveDirectory(const char* savePath);

// Says on standard error, at once, what CheckSaveDirectory found, if
// anything, e.g.
//   hostset: cannot use nodir/: No such file or directory
// False when the directory is unusable and the run must end.
bool AcceptSaveDirectory(const char* savePath);
