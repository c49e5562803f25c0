// One thread waiting for another's progress: a spin, since the progress
// is mostly close, then sleep until woken. The waited-for state is atomic;
// whoever changes it calls Wake after.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

// The cores this process may run on: fewer than the machine's under
// taskset or in a container's CPU set.
size_t UsableCores();

// Enough cores that every thread of a program here has one of its own.
inline constexpr size_t kCoresForEveryThread = 8;

class ProgressWait {
 public:
  // With a core for every thread, a wait spins for a millisecond or two,
  // as waking a sleeper costs the waker more than the spin costs a core
  // that is idle anyway; short of cores, some tens of microseconds, as a
  // spin then takes the core of the thread it waits for.
  ProgressWait() : ProgressWait(UsableCores() >= kCoresForEveryThread ? 1 << 15 : 1 << 11) {}
  explicit ProgressWait(int spins) : spins_(spins) {}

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
