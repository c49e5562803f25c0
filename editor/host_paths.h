// Where hostset looks for HOST.DAT and ZQT_AUTO.IDX and saves the table: the
// directory part of the last command-line argument, or the current
// directory. DOS habits are read the POSIX way: every "\" counts as "/", a
// leading drive ("A:") means nothing here, and paths are built with "/".
#pragma once

#include <climits>
#include <string>
#include <string_view>

// The directory of `argument`: everything up to and including its last
// slash after the above, "" for none.
std::string HostDirectory(std::string_view argument);

// The directory of `argument` followed by `fileName`, into `path`. False
// when the result does not fit the system's limit on a path.
bool BuildHostPath(std::string_view argument, std::string_view fileName, char (&path)[PATH_MAX]);
