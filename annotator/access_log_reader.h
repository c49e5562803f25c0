// ACCESS.LOG read the way the old text mode read it (CR LF or a lone LF
// ends a line, Ctrl-Z ends the text), while the raw bytes stay at hand for
// what must be carried over untouched: over-long lines, everything from an
// empty line on, and whatever follows a Ctrl-Z. Reads in fixed-size chunks,
// so a log of any size takes the same memory.
#pragma once

#include <cstddef>

#include "hosttable/file_result.h"

class DurableFile;

class AccessLogReader {
 public:
  enum class Status {
    Line,         // a line of at most kLineLimit bytes, line end included
    LongLine,     // a longer line: copy it with CopyLongLine
    EmptyLine,    // nothing but a line end: copy the rest with CopyRest
    CtrlZ,        // the text ends at a Ctrl-Z: copy the rest with CopyRest
    End,
    Error,        // a read failed: Result says why
    Interrupted,  // a signal arrived during a read
  };

  AccessLogReader() = default;
  ~AccessLogReader();
  AccessLogReader(const AccessLogReader&) = delete;
  AccessLogReader& operator=(const AccessLogReader&) = delete;

  FileResult Open(const char* path);
  int Descriptor() const { return fd_; }
  // The first failed read, EINTR aside.
  FileResult Result() const { return {error_}; }

  // Puts a Line's text, without its line end, in `text` (room for 80 bytes).
  Status NextLine(char* text, size_t& length);
  // Whether NextLine reads the file first, and so may wait.
  bool NextLineReads() const;
  // After LongLine: copies the line's text, without its line end.
  Status CopyLongLine(DurableFile& out);
  // After EmptyLine: copies every byte from the empty line on, except a
  // Ctrl-Z that is the file's last byte. After CtrlZ: copies the Ctrl-Z and
  // all after it, unless it is the file's last byte.
  Status CopyRest(DurableFile& out, Status after);

 private:
  Status Fill();
  Status Ensure(size_t count);
  size_t FindLineEnd(size_t from, size_t to) const;

  static constexpr size_t kBufferSize = 64 * 1024;
  int fd_ = -1;
  int error_ = 0;
  bool eof_ = false;
  size_t start_ = 0;
  size_t end_ = 0;
  static constexpr size_t kNone = static_cast<size_t>(-1);
  size_t ctrlZ_ = kNone;  // the first Ctrl-Z in the buffer, found once per fill
  char buffer_[kBufferSize];
};
