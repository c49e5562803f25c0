// Runs that meet: one run at a time in a directory, and a copy that no
// other run removes or renames.
//
// The locks are flock(2) locks on the files themselves: on the file being
// replaced (ACCESS.LOG) and on the copy that replaces it (ACCESS.TEL,
// HOST.DAT.tmp), which keeps its lock when it is renamed in, so the new
// file is held until the run ends as the old one was. No lock file of its
// own ever appears beside the user's files, and nothing is ever left
// behind: the kernel drops a flock lock when the last descriptor of it
// closes, and so when the process dies, however it dies. flock and not
// fcntl locks: an fcntl lock goes as soon as the process closes any
// descriptor of the file, and these files are opened more than once. Both
// are only advisory, which is all that runs of the same programs need.
#pragma once

#include <sys/types.h>

#include "files/file_result.h"

// Locks held until Release or the end of the object.
class RunLock {
 public:
  RunLock() = default;
  ~RunLock() { Release(); }
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

  // Locks the file open on `fd`, not waiting: kInUseByAnotherRun when a
  // live process holds it. The lock is kept on a descriptor of its own, so
  // `fd` may be closed.
  FileResult Hold(int fd);
  void Release();
  // The descriptor of the first lock held, or -1.
  int FirstHeld() const { return held_[0]; }

 private:
  static constexpr int kMaxHeld = 2;
  int held_[kMaxHeld] = {-1, -1};
};

// Creates `path` for writing, exclusively and never through a link, and
// locks it at once into `fd`. A leftover of that name is removed first only
// when no live process holds its lock (a run that was killed left it);
// one that is held, or a race lost to another run, is kInUseByAnotherRun.
// A directory in the way is EISDIR.
FileResult CreateLockedFile(const char* path, mode_t mode, int& fd);

// Whether `path` still names the file open on `fd`.
bool StillNames(const char* path, int fd);
