// The files both programs read and replace are plain files of data, named
// directly or through links. Three rules keep a run from doing more than
// its user meant:
//  - only a regular file is read or replaced: a FIFO, a device, a socket or
//    a directory is refused before a byte is read (kNotRegularFile);
//  - a link is followed only when the process's user owns it, or when the
//    link's owner also owns the file it leads to, the rule of the kernel's
//    protected_symlinks applied in every directory (kUntrustedLink); root
//    is held to it too, so a link planted by one user never leads root to
//    another's file;
//  - a file whose owner write bit is clear, or that the process may not
//    write, is read-only and never replaced (kReadOnlyFile); the owner bit
//    matters for root, whom access(2) lets write anything.
#pragma once

#include <sys/stat.h>

#include "files/file_result.h"

// Follows the links of `path` by the rule above and looks at what they
// lead to, into `found`: ENOENT and the like when nothing is there.
FileResult FindPlainFile(const char* path, struct stat& found);

// Opens `path` for reading (without blocking, whatever it is) once
// FindPlainFile accepts it, and only if the descriptor is that same file.
FileResult OpenPlainFile(const char* path, int& fd);

// Whether the file at `path` may be replaced: fine when nothing is there,
// kNotRegularFile or kReadOnlyFile when it must stay.
FileResult CheckReplaceable(const char* path);

// The same file: same device, same inode.
inline bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
