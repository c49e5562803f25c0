/*
 * Drives WriteAll through pipes: once with a timer signal whose handler is the only reader, so the
 * write can finish only by surviving interruptions, and once with no reader at all.
 */
#include "files/write_all.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

namespace {

// The pipe's reader is the signal handler: the write waits on a full pipe
// until a signal comes, and each signal that comes ends the wait with EINTR
// (handlers are set without SA_RESTART, as both programs set theirs).
int pipeReader = -1;
volatile sig_atomic_t drained = 0;
volatile sig_atomic_t signals = 0;

void DrainSome(int) {
  // The signal may land between a failed write and WriteAll's look at errno; a read on an empty
  // pipe would leave EAGAIN there, and the EINTR would pass for a real failure.
  const int saved = errno;
  char bytes[4096];
  const ssize_t got = read(pipeReader, bytes, sizeof bytes);
  if (got > 0) drained = drained + static_cast<sig_atomic_t>(got);
  signals = signals + 1;
  errno = saved;
}

size_t FillPipe(int writer) {
  // Non-blocking, so that a full pipe ends the loop with an error and not a wait; the flag is
  // cleared afterwards because WriteAll has to block.
  fcntl(writer, F_SETFL, fcntl(writer, F_GETFL) | O_NONBLOCK);
  const std::string block(4096, 'x');
  size_t filled = 0;
  for (;;) {
    const ssize_t put = write(writer, block.data(), block.size());
    if (put <= 0) break;
    filled += static_cast<size_t>(put);
  }
  fcntl(writer, F_SETFL, fcntl(writer, F_GETFL) & ~O_NONBLOCK);
  return filled;
}

TEST(WriteAllTest, WritesEveryByteThoughSignalsInterruptTheWrite) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  pipeReader = ends[0];
  // Keeps the handler from hanging when a signal finds the pipe empty.
  fcntl(ends[0], F_SETFL, O_NONBLOCK);
  // A small pipe against 64 KiB to write makes WriteAll wait for many drains.
  fcntl(ends[1], F_SETPIPE_SZ, 4096);
  const size_t filled = FillPipe(ends[1]);

  struct sigaction drain{};
  drain.sa_handler = DrainSome;
  sigemptyset(&drain.sa_mask);
  struct sigaction previous{};
  ASSERT_EQ(sigaction(SIGALRM, &drain, &previous), 0);
  const itimerval everyMs{{0, 1000}, {0, 1000}};
  ASSERT_EQ(setitimer(ITIMER_REAL, &everyMs, nullptr), 0);

  const std::string bytes(64 * 1024, 'y');
  const FileResult result = WriteAll(ends[1], bytes);

  const itimerval off{};
  setitimer(ITIMER_REAL, &off, nullptr);
  sigaction(SIGALRM, &previous, nullptr);
  close(ends[1]);
  size_t rest = 0;
  char chunk[4096];
  for (ssize_t got; (got = read(ends[0], chunk, sizeof chunk)) > 0;) rest += static_cast<size_t>(got);
  close(ends[0]);

  EXPECT_TRUE(result.Ok()) << result.error;
  EXPECT_GT(signals, 0);
  // What the handler took and what was left must equal the filling plus 65536 bytes, so none was
  // lost or written twice.
  EXPECT_EQ(static_cast<size_t>(drained) + rest, filled + bytes.size());
}

TEST(WriteAllTest, GivesTheErrnoOfAWriteThatFails) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  // Without a reader, write raises SIGPIPE, which by default ends the process; ignored, it leaves
  // the write to fail with EPIPE.
  struct sigaction ignore{};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previous{};
  sigaction(SIGPIPE, &ignore, &previous);
  const FileResult result = WriteAll(ends[1], std::string_view("lost"));
  sigaction(SIGPIPE, &previous, nullptr);
  close(ends[1]);
  EXPECT_EQ(result.error, EPIPE);
}

}  // namespace
