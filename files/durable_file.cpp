#include "files/durable_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "files/file_refusals.h"
#include "files/write_all.h"
#include "signals/interrupt.h"

DurableFile::~DurableFile() {
  if (fd_ >= 0) Abandon();
}

void DurableFile::NoteFailure() { Note(FileResult::FromErrno()); }

void DurableFile::Note(FileResult result) {
  if (failure_.Ok()) failure_ = result;
}

FileResult DurableFile::Create(const char* path, mode_t mode) {
  path_ = path;
  failure_ = {};
  used_ = 0;
  written_ = 0;
  writebackFrom_ = 0;
  lock_.Release();
  // The file's name and its removal at an abrupt end come in one step: a
  // signal that comes between them waits until both are done.
  sigset_t every;
  sigset_t before;
  sigfillset(&every);
  pthread_sigmask(SIG_BLOCK, &every, &before);
  if (FileResult created = CreateLockedFile(path, mode, fd_); !created.Ok()) {
    failure_ = created;
  } else if (FileResult held = lock_.Hold(fd_); !held.Ok()) {
    failure_ = held;
    close(fd_);
    fd_ = -1;
    unlink(path);
  } else {
    RemoveOnAbruptEnd(path);
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return Result();
}

FileResult DurableFile::Create(const char* path, const struct stat& replaced) {
  if (Create(path, replaced.st_mode & 0777).Ok()) KeepAttributes(replaced);
  return Result();
}

// The owner first: a change of owner clears the set-ID bits that the mode
// then puts back. A user who may not give the file away still keeps the
// group where it is one of theirs; beyond that the system says no, and the
// copy stays the user's. A set-ID bit is kept only with the owner or group
// it was for: a copy that runs as its maker would give what was not there.
void DurableFile::KeepAttributes(const struct stat& replaced) {
  mode_t mode = replaced.st_mode & 07777;
  if (fchown(fd_, replaced.st_uid, replaced.st_gid) != 0) {
    mode &= ~S_ISUID;
    if (fchown(fd_, static_cast<uid_t>(-1), replaced.st_gid) != 0) mode &= ~S_ISGID;
  }
  // The umask took bits from the mode given to open.
  if (fchmod(fd_, mode) != 0) NoteFailure();
}

void DurableFile::Write(std::string_view bytes) {
  while (!bytes.empty() && failure_.Ok()) {
    if (used_ == kBufferSize && !Flush().Ok()) return;
    size_t count = bytes.size() < kBufferSize - used_ ? bytes.size() : kBufferSize - used_;
    std::memcpy(buffer_ + used_, bytes.data(), count);
    used_ += count;
    bytes.remove_prefix(count);
  }
}

// A failed write stops the copy, so an endless input is not copied on into
// a full disk.
FileResult DurableFile::Flush() {
  if (failure_.Ok()) Note(WriteAll(fd_, buffer_, used_));
  written_ += used_;
  used_ = 0;
  StartWriteback();
  return failure_;
}

// A stretch at a time, so that the final sync has little left to wait for:
// the disk writes while the loop goes on.
void DurableFile::StartWriteback() {
  if (written_ - writebackFrom_ < kWritebackStretch) return;
  static_cast<void>(sync_file_range(fd_, static_cast<off_t>(writebackFrom_),
                                    static_cast<off_t>(written_ - writebackFrom_), SYNC_FILE_RANGE_WRITE));
  writebackFrom_ = written_;
}

FileResult DurableFile::Finish() {
  if (fd_ < 0) return {failure_.Ok() ? EBADF : failure_.error};
  static_cast<void>(Flush());  // a failure sticks
  if (failure_.Ok() && fsync(fd_) != 0) NoteFailure();
  if (close(fd_) != 0) NoteFailure();
  fd_ = -1;
  return Result();
}

FileResult DurableFile::Replace(const char* target) {
  if (fd_ >= 0 || !failure_.Ok() || path_.empty()) return {failure_.Ok() ? EBADF : failure_.error};
  if (!StillNames(path_.c_str(), lock_.FirstHeld())) return {kCopyReplaced};
  const FileResult replaced = ReplaceFile(path_.c_str(), target);
  if (replaced.Ok()) {
    RemoveOnAbruptEnd(nullptr);
    path_.clear();
  }
  return replaced;
}

void DurableFile::Abandon() {
  if (!path_.empty() && StillNames(path_.c_str(), fd_ >= 0 ? fd_ : lock_.FirstHeld())) unlink(path_.c_str());
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  path_.clear();
  RemoveOnAbruptEnd(nullptr);
}

FileResult ReplaceFile(const char* from, const char* to) {
  if (std::rename(from, to) != 0) return FileResult::FromErrno();
  static_cast<void>(SyncDirectoryOf(to));
  return {};
}

FileResult SyncDirectoryOf(const char* path) {
  std::string directory(path);
  size_t slash = directory.rfind('/');
  directory = slash == std::string::npos ? "." : directory.substr(0, slash + 1);
  int dir = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return FileResult::FromErrno();
  FileResult synced = fsync(dir) == 0 ? FileResult{} : FileResult::FromErrno();
  close(dir);
  return synced;
}
