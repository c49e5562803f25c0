/*
 * Writes a new file through a buffer and forces it to disk before it takes another's place. Create
 * opens it, Write fills buffer_, Flush empties it, and Finish syncs and closes. error_ keeps the
 * first errno seen, and once it is set Write takes no more bytes. Call ReplaceFile only after
 * Finish has succeeded, since the rename does not sync the file's own data.
 */
#include "hosttable/durable_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

DurableFile::~DurableFile() {
  // A descriptor still open means Finish was not reached, so the partial file is removed.
  if (fd_ >= 0) Abandon();
}

void DurableFile::NoteFailure() {
  if (error_ == 0) error_ = FileResult::FromErrno().error;
}

FileResult DurableFile::Create(const char* path, mode_t mode) {
  path_ = path;
  error_ = 0;
  used_ = 0;
  if (unlink(path) != 0 && errno != ENOENT) {
    NoteFailure();
    return Result();
  }
  fd_ = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd_ < 0) NoteFailure();
  return Result();
}

void DurableFile::Write(std::string_view bytes) {
  while (!bytes.empty() && error_ == 0) {
    // Starting from an empty buffer, 200000 bytes cause three flushes of 65536 and leave 3392
    // waiting for Finish.
    if (used_ == kBufferSize && !Flush()) return;
    size_t count = bytes.size() < kBufferSize - used_ ? bytes.size() : kBufferSize - used_;
    std::memcpy(buffer_ + used_, bytes.data(), count);
    used_ += count;
    bytes.remove_prefix(count);
  }
}

bool DurableFile::Flush() {
  size_t done = 0;
  while (done < used_ && error_ == 0) {
    ssize_t n = write(fd_, buffer_ + done, used_ - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // A write that takes nothing names no error, but cannot go on either.
      if (n == 0) errno = EIO;
      NoteFailure();
    }
  }
  used_ = 0;
  return error_ == 0;
}

FileResult DurableFile::Finish() {
  if (fd_ < 0) return {error_ != 0 ? error_ : EBADF};
  Flush();
  if (error_ == 0 && fsync(fd_) != 0) NoteFailure();
  if (close(fd_) != 0) NoteFailure();
  fd_ = -1;
  return Result();
}

void DurableFile::Abandon() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!path_.empty()) unlink(path_.c_str());
}

FileResult ReplaceFile(const char* from, const char* to) {
  if (std::rename(from, to) != 0) return FileResult::FromErrno();
  // The rename has already taken effect, so a failed directory sync does not change the result.
  static_cast<void>(SyncDirectoryOf(to));
  return {};
}

FileResult SyncDirectoryOf(const char* path) {
  std::string directory(path);
  size_t slash = directory.rfind('/');
  // The slash is kept so that "/A" gives "/" and not an empty name; a bare "A" gives ".".
  directory = slash == std::string::npos ? "." : directory.substr(0, slash + 1);
  int dir = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return FileResult::FromErrno();
  FileResult synced = fsync(dir) == 0 ? FileResult{} : FileResult::FromErrno();
  close(dir);
  return synced;
}
