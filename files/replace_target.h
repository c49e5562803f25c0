// Where a file that the user names is replaced: the file itself or, when
// the name is a symbolic link, the regular file it leads to, so that the
// link stays a link. A copy made in that file's directory takes its place
// by rename(2), in one step. A hard link cannot be kept this way: the
// rename gives the name a new file, and the other names keep the old one.
#pragma once

#include <string>

#include "files/file_result.h"

struct ReplaceTarget {
  std::string path;       // the file to replace
  std::string directory;  // its directory with a final "/"; "" for the current one
};

// Fails when `path` is a link that leads to anything but a regular file
// (kNotRegularFile), one that may not be followed (kUntrustedLink, by
// plain_file.h's rule), or with the errno of following it (ENOENT when it
// leads nowhere). A name that is no link, or names nothing yet, is its own
// target.
FileResult FindReplaceTarget(const char* path, ReplaceTarget& target);
