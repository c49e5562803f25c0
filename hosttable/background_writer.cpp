#include "hosttable/background_writer.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

BackgroundWriter::~BackgroundWriter() { Finish(); }

bool BackgroundWriter::Hand(int fd, const char* bytes, size_t size) {
  if (!thread_.joinable()) {
    fd_ = fd;
    stopping_ = false;
    // Started with every signal blocked, so that none is taken here.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    thread_ = std::thread(&BackgroundWriter::Run, this);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }
  progress_.Until([this] { return pending_.load() == nullptr; });
  if (failed_) {
    errno = error_;
    return false;
  }
  StartWriteback();
  pendingSize_ = size;
  pending_ = bytes;
  progress_.Wake();
  return true;
}

bool BackgroundWriter::Finish() {
  if (thread_.joinable()) {
    progress_.Until([this] { return pending_.load() == nullptr; });
    stopping_ = true;
    progress_.Wake();
    thread_.join();
  }
  if (failed_) errno = error_;
  return !failed_;
}

void BackgroundWriter::Run() {
  for (;;) {
    progress_.Until([this] { return pending_.load() != nullptr || stopping_; });
    const char* bytes = pending_.load();
    if (bytes == nullptr) return;
    WriteAll(bytes, pendingSize_);
    pending_ = nullptr;
    progress_.Wake();
  }
}

bool WriteFully(int fd, const char* bytes, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, bytes + done, size - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      if (n == 0) errno = EIO;
      return false;
    }
  }
  return true;
}

void BackgroundWriter::WriteAll(const char* bytes, size_t size) {
  if (failed_) return;
  if (!WriteFully(fd_, bytes, size)) {
    failed_ = true;
    error_ = errno;
    return;
  }
  written_ += size;
}

// A stretch at a time, so that the final sync has little left to wait for;
// on the caller's thread, which has time to spare while the writer's
// thread is busy writing.
void BackgroundWriter::StartWriteback() {
  if (written_ - writebackFrom_ < kWritebackStretch) return;
  sync_file_range(fd_, static_cast<off_t>(writebackFrom_), static_cast<off_t>(written_ - writebackFrom_),
                  SYNC_FILE_RANGE_WRITE);
  writebackFrom_ = written_;
}
