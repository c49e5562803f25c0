// A file of data opened for reading: only a regular file, reached by a
// trusted link if by one (plain_file.h), so neither the open nor a read
// blocks; a pending SIGINT, SIGTERM or SIGHUP stops the reading between
// reads.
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

  // What a read would do if the file had nothing yet; a regular file
  // always has its bytes or its end, so none of them waits.
  enum class Wait {
    No,              // gives 0 at once, as if the file ended there
    ForBytes,        // waits for bytes or the end
    ForBytesOrStop,  // the same, but a stop or continue ends the wait
  };

  // Like read(2): bytes, 0 at the end, or -1 with errno; EINTR only when a
  // signal is pending, or with ForBytesOrStop when a stop or continue
  // waits to be handled (the caller handles it and reads again).
  ssize_t Read(void* buffer, size_t size, Wait wait = Wait::ForBytes);

 private:
  int fd_ = -1;
};
