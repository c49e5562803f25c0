// A file opened for reading so that no wait on it outlasts a pending
// SIGINT, SIGTERM or SIGHUP: the open never blocks (a FIFO that no one
// writes, a terminal line), and a read waits only in WaitToRead. A regular
// file is read straight away, with one look at the pending signal per read.
#pragma once

#include <sys/types.h>

#include <cstddef>

#include "hosttable/file_result.h"

class InputFile {
 public:
  InputFile() = default;
  ~InputFile() { Close(); }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  FileResult Open(const char* path);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  int Descriptor() const { return fd_; }

  // Like read(2): bytes, 0 at the end, or -1 with errno; EINTR only when a
  // signal is pending. Without wait, a file that has nothing yet (a FIFO
  // whose writer is silent) gives 0 at once, as if it ended there.
  ssize_t Read(void* buffer, size_t size, bool wait = true);

 private:
  int fd_ = -1;
  bool mayBlock_ = false;  // not a regular file: wait before each read
};
