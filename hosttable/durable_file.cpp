#include "hosttable/durable_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

DurableFile::~DurableFile() {
  if (fd_ >= 0) Abandon();
}

bool DurableFile::Create(const char* path, mode_t mode) {
  path_ = path;
  failed_ = false;
  used_ = 0;
  if (unlink(path) != 0 && errno != ENOENT) return false;
  fd_ = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  return fd_ >= 0;
}

void DurableFile::Write(std::string_view bytes) {
  while (!bytes.empty() && !failed_) {
    if (used_ == kBufferSize && !Flush()) return;
    size_t count = bytes.size() < kBufferSize - used_ ? bytes.size() : kBufferSize - used_;
    std::memcpy(buffer_ + used_, bytes.data(), count);
    used_ += count;
    bytes.remove_prefix(count);
  }
}

bool DurableFile::Flush() {
  size_t done = 0;
  while (done < used_ && !failed_) {
    ssize_t n = write(fd_, buffer_ + done, used_ - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      failed_ = true;
    }
  }
  used_ = 0;
  return !failed_;
}

bool DurableFile::Finish() {
  if (fd_ < 0) return false;
  Flush();
  if (!failed_ && fsync(fd_) != 0) failed_ = true;
  if (close(fd_) != 0) failed_ = true;
  fd_ = -1;
  return !failed_;
}

void DurableFile::Abandon() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!path_.empty()) unlink(path_.c_str());
}

bool ReplaceFile(const char* from, const char* to) {
  if (std::rename(from, to) != 0) return false;
  // Make the new name durable too; a directory that cannot be synced
  // (some file systems refuse) does not undo the rename.
  std::string directory(to);
  size_t slash = directory.rfind('/');
  directory = slash == std::string::npos ? "." : directory.substr(0, slash + 1);
  int dir = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}
