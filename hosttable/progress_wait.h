// One thread waiting for another's progress: a short spin, since the
// progress is mostly close, then sleep until woken. The waited-for state is
// atomic; whoever changes it calls Wake after.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class ProgressWait {
 public:
  // How long to spin before a sleep: by default some tens of microseconds.
  explicit ProgressWait(int spins = 1 << 11) : spins_(spins) {}

  // Returns once done() holds.
  template <class Done>
  void Until(Done done) {
    for (int spin = 0; spin < spins_; ++spin) {
      if (done()) return;
      Pause();
    }
    std::unique_lock lock(mutex_);
    ++sleepers_;
    wake_.wait(lock, done);
    --sleepers_;
  }

  // Wakes the sleepers, if there are any, to look again.
  void Wake() {
    if (sleepers_ == 0) return;
    std::lock_guard lock(mutex_);
    wake_.notify_all();
  }

 private:
  // A spin that lets the other hyperthread of the core work.
  static void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
  }

  const int spins_;
  std::atomic<int> sleepers_{0};
  std::mutex mutex_;
  std::condition_variable wake_;
};
