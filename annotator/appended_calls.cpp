#include "annotator/appended_calls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "signals/interrupt.h"
#include "signals/wait_to_read.h"

namespace {

using Status = AccessLogReader::Status;

// Long enough for a writer that opened the old log just before the rename
// to write its line; short beside the run itself.
constexpr int kPauseMs = 5;
// A writer that keeps writing to the old log does not keep the run.
constexpr int kLongestMs = 1000;

// Looks until a look after a pause finds nothing; a pending signal ends
// the pauses, not the look that follows.
Status AppendUntilQuiet(AccessLogReader& log, int fd, bool& appended) {
  const int64_t start = MonotonicMs();
  bool paused = false;
  for (;;) {
    bool found = false;
    const Status status = log.AppendWholeLines(fd, found);
    if (status != Status::End) return status;
    appended = appended || found;
    if (paused && !found) return Status::End;
    if (PendingSignal() != 0) return Status::Cut;
    if (MonotonicMs() - start >= kLongestMs) return Status::End;
    static_cast<void>(Pause(kPauseMs));
    paused = true;
  }
}

}  // namespace

Status CarryOverAppendedCalls(AccessLogReader& log, const char* newLog) {
  const int fd = open(newLog, O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return Status::Error;
  bool appended = false;
  Status status = AppendUntilQuiet(log, fd, appended);
  if (appended && fsync(fd) != 0 && status == Status::End) status = Status::Error;
  const int error = errno;
  if (close(fd) != 0 && status == Status::End) return Status::Error;
  errno = error;
  return status;
}
