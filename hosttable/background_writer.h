// Writes a file's full buffers on a thread of its own, one at a time, while
// the caller goes on filling the next one, and starts writeback of what was
// written: the copy into the page cache and the work of writeback overlap
// the caller's. The thread takes no signals; they stay the caller's.
#pragma once

#include <atomic>
#include <cstddef>
#include <thread>

#include "hosttable/progress_wait.h"

// Writes all the bytes, again after an interruption; false with errno set
// if the file takes no more.
bool WriteFully(int fd, const char* bytes, size_t size);

class BackgroundWriter {
 public:
  BackgroundWriter() = default;
  ~BackgroundWriter();
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  // Waits until the buffer handed before is written, then hands this one
  // over; it must stay untouched until the next Hand or Finish. The first
  // call starts the thread. False, with errno set and nothing handed, once
  // a write has failed.
  bool Hand(int fd, const char* bytes, size_t size);
  // Waits until all that was handed is written and ends the thread. False
  // if a write failed; errno is then the failure's.
  bool Finish();

 private:
  void Run();
  void WriteAll(const char* bytes, size_t size);
  void StartWriteback();

  static constexpr size_t kWritebackStretch = 4 * 1024 * 1024;

  std::thread thread_;
  ProgressWait progress_;
  int fd_ = -1;
  std::atomic<const char*> pending_{nullptr};  // handed and not yet written
  size_t pendingSize_ = 0;
  std::atomic<bool> stopping_{false};
  bool failed_ = false;
  int error_ = 0;
  size_t written_ = 0;        // bytes the thread has written; read when nothing is pending
  size_t writebackFrom_ = 0;  // where writeback has not been started yet
};
