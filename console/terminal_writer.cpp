#include "console/terminal_writer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>

#include "files/write_all.h"
#include "signals/interrupt.h"
#include "signals/wait_to_read.h"

namespace {

constexpr int kEndingWaitMs = 1000;

// For standard input, output and error, what was found on the first write:
// whether it is a regular file, and the console's own descriptor for it
// (-1 where none could be opened). The handler only reads ownDescriptor.
constexpr int kKnownDescriptors = 3;
bool looked[kKnownDescriptors] = {};
bool regularFile[kKnownDescriptors] = {};
volatile std::sig_atomic_t ownDescriptor[kKnownDescriptors] = {-1, -1, -1};

bool IsRegularFile(int fd) {
  struct stat status {};
  return fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

// The same terminal, pipe or device opened again through /proc, without
// O_NONBLOCK on the description the shell shares.
int OpenOwnDescriptor(int fd) {
  char path[] = "/proc/self/fd/0";
  path[sizeof path - 2] = static_cast<char>('0' + fd);
  return open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

void LookAt(int fd) {
  if (fd < 0 || fd >= kKnownDescriptors || looked[fd]) return;
  looked[fd] = true;
  regularFile[fd] = IsRegularFile(fd);
  if (!regularFile[fd]) ownDescriptor[fd] = OpenOwnDescriptor(fd);
}

// Where no descriptor of its own could be had (a socket, a terminal that
// may not be opened again), the given one is made non-blocking for as
// long as the write lasts.
class NonBlocking {
 public:
  explicit NonBlocking(int fd) : fd_(fd) {
    if (fd >= 0 && fd < kKnownDescriptors && ownDescriptor[fd] >= 0) {
      fd_ = ownDescriptor[fd];
      return;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || (flags & O_NONBLOCK) != 0) return;
    if (fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0) restoreFlags_ = flags;
  }
  ~NonBlocking() {
    if (restoreFlags_ >= 0) fcntl(fd_, F_SETFL, restoreFlags_);
  }
  NonBlocking(const NonBlocking&) = delete;
  NonBlocking& operator=(const NonBlocking&) = delete;
  int Fd() const { return fd_; }

 private:
  int fd_;
  int restoreFlags_ = -1;
};

// Writes what fd takes until deadlineMs; true when it took everything.
// Only async-signal-safe calls.
bool WriteBefore(int fd, const char* bytes, size_t size, int64_t deadlineMs) {
  while (size > 0) {
    const ssize_t written = write(fd, bytes, size);
    if (written > 0) {
      bytes += written;
      size -= static_cast<size_t>(written);
      continue;
    }
    if (written == 0 || (errno != EAGAIN && errno != EINTR)) return false;
    const int64_t leftMs = deadlineMs - MonotonicMs();
    if (leftMs <= 0) return false;
    pollfd room{fd, POLLOUT, 0};
    poll(&room, 1, static_cast<int>(leftMs));  // a signal meanwhile: the time is looked at again
  }
  return true;
}

// The one second that every write after an ending signal shares.
int64_t EndingDeadlineMs() {
  static int64_t deadlineMs = MonotonicMs() + kEndingWaitMs;
  return deadlineMs;
}

}  // namespace

bool WriteToTerminal(int fd, std::string_view bytes) {
  LookAt(fd);
  const bool regular = fd >= 0 && fd < kKnownDescriptors ? regularFile[fd] : IsRegularFile(fd);
  if (regular) return WriteAll(fd, bytes).Ok();
  const NonBlocking out(fd);
  const char* next = bytes.data();
  size_t size = bytes.size();
  while (size > 0) {
    if (PendingSignal() != 0) return WriteBefore(out.Fd(), next, size, EndingDeadlineMs());
    const ssize_t written = write(out.Fd(), next, size);
    if (written > 0) {
      next += written;
      size -= static_cast<size_t>(written);
      continue;
    }
    if (written == 0) return false;
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return false;
    // Room, a pending ending signal (seen above), or a stop, continue or
    // resize, after which the write goes on.
    if (WaitToWrite(out.Fd(), -1, SignalSet({})) == WaitResult::Failed) return false;
  }
  return true;
}

void WriteToTerminalAtAbruptEnd(int fd, const char* bytes, size_t size) {
  if (size == 0) return;
  const int savedErrno = errno;
  const NonBlocking out(fd);
  static_cast<void>(WriteBefore(out.Fd(), bytes, size, MonotonicMs() + kEndingWaitMs));
  errno = savedErrno;
}
