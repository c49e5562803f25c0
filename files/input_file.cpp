// Only a regular file is opened (plain_file.h), so a read never waits for
// bytes to come; a pending signal still stops it between reads.
#include "files/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/plain_file.h"
#include "signals/interrupt.h"

FileResult InputFile::Open(const char* path) {
  Close();
  int fd = -1;
  if (FileResult opened = OpenPlainFile(path, fd); !opened.Ok()) return opened;
  fd_ = fd;
  return {};
}

void InputFile::Close() {
  // Retrying close after EINTR could close a descriptor reused meanwhile.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

ssize_t InputFile::Read(void* buffer, size_t size, Wait wait) {
  for (;;) {
    if (PendingSignal() != 0) {
      errno = EINTR;
      return -1;
    }
    const ssize_t got = ::read(fd_, buffer, size);
    if (got >= 0) return got;
    if (errno == EAGAIN && wait == Wait::No) return 0;
    if (errno != EINTR && errno != EAGAIN) return -1;
  }
}
