// A file opened for reading so that no wait on it outlasts a pending
// SIGINT, SIGTERM or SIGHUP: the open never blocks (a FIFO that no one
// writes, a terminal line), and a read waits only in WaitToRead. A regular
// file is read straight away, with one look at the pending signal per read.
#pragma once

#include <sys/types.h>

#include <cstddef>

#include "files/file_result.h"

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
  // Not a regular file: a read may wait for a writer.
  bool MayBlock() const { return mayBlock_; }

  // What a read does when the file has nothing yet (a FIFO whose writer is
  // silent).
  enum class Wait {
    No,              // gives 0 at once, as if the file ended there
    ForBytes,        // waits for bytes or the end
    ForBytesOrStop,  // the same, but a stop or continue ends the wait
  };

  // Like read(2): bytes, 0 at the end, or -1 with errno; EINTR only when a
  // signal is pending, or with ForBytesOrStop when a stop or continue
  // waits to be attended (the caller attends to it and reads again).
  ssize_t Read(void* buffer, size_t size, Wait wait = Wait::ForBytes);

 private:
  int fd_ = -1;
  bool mayBlock_ = false;  // not a regular file: wait before each read
};
