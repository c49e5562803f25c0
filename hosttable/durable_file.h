// A file written fresh and made durable before it takes the place of
// another, so that a complete copy of the data is on disk at every moment.
// Writes are buffered; the first failure sticks and is reported by Finish.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

class DurableFile {
 public:
  DurableFile() = default;
  ~DurableFile();
  DurableFile(const DurableFile&) = delete;
  DurableFile& operator=(const DurableFile&) = delete;

  // Removes a leftover file of that name and creates it anew, never
  // following a link. False if it cannot be created.
  bool Create(const char* path, mode_t mode);
  void Write(std::string_view bytes);
  // The text followed by CR LF, the line end on disk.
  void WriteLine(std::string_view text) {
    if (text.size() + 2 <= kBufferSize - used_) {  // the common case: it fits
      std::memcpy(buffer_ + used_, text.data(), text.size());
      used_ += text.size();
      buffer_[used_++] = '\r';
      buffer_[used_++] = '\n';
      return;
    }
    Write(text);
    Write("\r\n");
  }
  // Flushes, syncs and closes; false if any write, the sync or the close failed.
  bool Finish();
  // Closes and removes the file.
  void Abandon();

 private:
  bool Flush();

  static constexpr size_t kBufferSize = 64 * 1024;
  int fd_ = -1;
  bool failed_ = false;
  std::string path_;
  size_t used_ = 0;
  char buffer_[kBufferSize];
};

// Renames `from` over `to` in one atomic step and syncs the directory.
bool ReplaceFile(const char* from, const char* to);
