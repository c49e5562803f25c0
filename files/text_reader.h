// Reading a text file the old DOS way: CR LF on disk is one line end '\n' in
// memory, a lone LF ends a line too, a lone CR is an ordinary byte, and a
// Ctrl-Z byte (0x1A) ends the file. Bytes are counted from 0 within a line;
// nothing is interpreted beyond the line ends and Ctrl-Z.
#pragma once

#include <cstddef>

#include "files/file_result.h"
#include "files/input_file.h"

class TextReader {
 public:
  // Bytes taken from the file per read(2) call.
  static constexpr size_t kBufferSize = 4096;

  TextReader() = default;
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // Opens a file for reading, closing any file opened before. Neither the
  // open nor a read outlasts a pending signal (input_file.h).
  FileResult Open(const char* path);

  // Closes the file; harmless when none is open.
  void Close();

  bool IsOpen() const { return file_.IsOpen(); }

  // Stores the bytes up to and including the next line end, but never more
  // than limit bytes; a CR LF is stored and counted as the one byte '\n'.
  // The rest of a longer line is left for the next call. Returns the number
  // of bytes stored; the buffer is NOT zero-terminated. 0 means nothing is
  // left (end of file, Ctrl-Z, a read error, no open file, or limit 0).
  size_t ReadLine(char* buffer, size_t limit);

  // The first read error since the file was opened, EINTR when a signal
  // stopped it; after one, reading reports the end of the file.
  FileResult Result() const { return readFailure_; }

 private:
  static constexpr int kNone = -1;

  // The next byte of the file after Ctrl-Z handling, or kNone at the end.
  int PeekByte();
  void SkipByte() { ++next_; }
  bool Fill();

  InputFile file_;
  bool atEnd_ = false;
  FileResult readFailure_;
  size_t next_ = 0;
  size_t end_ = 0;
  unsigned char buffer_[kBufferSize];
};
