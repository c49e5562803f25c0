#include "files/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "files/file_refusals.h"
#include "files/plain_file.h"

namespace {

FileResult LockFailure() {
  return errno == EWOULDBLOCK ? FileResult{kInUseByAnotherRun} : FileResult::FromErrno();
}

// Only the holder of a file's lock may remove it, and only while the name
// still leads to it: a run that took it for a leftover just before may have
// put its own file there.
FileResult RemoveUnheldLeftover(const char* path) {
  const int fd = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return {};
    // A link left under the name is no run's file.
    if (errno == ELOOP) return unlink(path) == 0 || errno == ENOENT ? FileResult{} : FileResult::FromErrno();
    return FileResult::FromErrno();
  }
  FileResult removed;
  struct stat status{};
  if (fstat(fd, &status) != 0) {
    removed = FileResult::FromErrno();
  } else if (S_ISDIR(status.st_mode)) {
    removed = {EISDIR};
  } else if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    removed = LockFailure();
  } else if (!StillNames(path, fd)) {
    removed = {kInUseByAnotherRun};
  } else if (unlink(path) != 0 && errno != ENOENT) {
    removed = FileResult::FromErrno();
  }
  close(fd);
  return removed;
}

std::string DirectoryOf(const char* path) {
  const std::string text(path);
  const size_t slash = text.rfind('/');
  return slash == std::string::npos ? std::string(".") : text.substr(0, slash + 1);
}

// The file is made without a name, locked, and only then given the name:
// no other run ever sees it unlocked and takes it for a leftover. -1 with
// errno EEXIST when the name is taken, or another errno when the file
// system or a missing /proc does not allow it.
int CreateLockedUnnamed(const char* path, mode_t mode) {
  const int fd = open(DirectoryOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  if (flock(fd, LOCK_EX | LOCK_NB) == 0 && linkat(AT_FDCWD, self, AT_FDCWD, path, AT_SYMLINK_FOLLOW) == 0)
    return fd;
  const int error = errno;
  close(fd);
  errno = error;
  return -1;
}

}  // namespace

FileResult RunLock::Hold(int fd) {
  for (int& held : held_) {
    if (held >= 0) continue;
    held = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (held < 0) return FileResult::FromErrno();
    if (flock(held, LOCK_EX | LOCK_NB) == 0) return {};
    const FileResult failed = LockFailure();
    close(held);
    held = -1;
    return failed;
  }
  return {EMFILE};
}

void RunLock::Release() {
  for (int& held : held_) {
    if (held >= 0) close(held);
    held = -1;
  }
}

FileResult CreateLockedFile(const char* path, mode_t mode, int& fd) {
  fd = -1;
  if (FileResult removed = RemoveUnheldLeftover(path); !removed.Ok()) return removed;
  if (const int unnamed = CreateLockedUnnamed(path, mode); unnamed >= 0) {
    fd = unnamed;
    return {};
  }
  if (errno == EEXIST) return {kInUseByAnotherRun};
  // Where a file cannot be made without a name, it is made under it.
  const int created = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (created < 0) return errno == EEXIST ? FileResult{kInUseByAnotherRun} : FileResult::FromErrno();
  // Between the create and the lock another run may take the new file for
  // a leftover and remove it: the name then leads elsewhere.
  FileResult locked;
  if (flock(created, LOCK_EX | LOCK_NB) != 0) {
    locked = LockFailure();
  } else if (!StillNames(path, created)) {
    locked = {kInUseByAnotherRun};
  }
  if (!locked.Ok()) {
    close(created);
    return locked;
  }
  fd = created;
  return {};
}

bool StillNames(const char* path, int fd) {
  struct stat named{};
  struct stat open{};
  return lstat(path, &named) == 0 && fstat(fd, &open) == 0 && SameFile(named, open);
}
