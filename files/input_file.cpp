// O_NONBLOCK stays on: a FIFO read without a writer would say "end" at
// once, so reads of anything but a regular file come only after the wait
// says there is something, and EAGAIN sends them back to it.
#include "files/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "signals/interrupt.h"
#include "signals/wait_to_read.h"

FileResult InputFile::Open(const char* path) {
  Close();
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return FileResult::FromErrno();
  struct stat status{};
  if (fstat(fd, &status) != 0) {
    const FileResult failed = FileResult::FromErrno();
    ::close(fd);
    return failed;
  }
  fd_ = fd;
  mayBlock_ = !S_ISREG(status.st_mode);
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
    if (mayBlock_) {
      const sigset_t heeded = wait == Wait::ForBytesOrStop ? SignalSet({SIGTSTP, SIGCONT}) : SignalSet({});
      switch (WaitToRead(fd_, wait == Wait::No ? 0 : -1, heeded)) {
        case WaitResult::Ready:
          break;
        case WaitResult::TimedOut:
          return 0;
        case WaitResult::Stop:
          errno = EINTR;
          return -1;
        case WaitResult::Signal:
        case WaitResult::Woken:
          continue;
        case WaitResult::Failed:
          return -1;
      }
    }
    const ssize_t got = ::read(fd_, buffer, size);
    if (got >= 0) return got;
    if (errno == EAGAIN && wait == Wait::No) return 0;
    if (errno != EINTR && errno != EAGAIN) return -1;
  }
}
