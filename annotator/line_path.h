// What the line loop does with each call it reads: the line annotated,
// written to the copy, shown, and counted in the totals. Calls are taken in
// batches; a batch is annotated on several threads while the next one is
// read, and then written, shown and counted in file order on the caller's.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

#include "annotator/annotate_line.h"
#include "annotator/billing.h"
#include "annotator/ratemark_run.h"

class DurableFile;

// One call done at once, on the caller's thread.
void ProcessCall(RatemarkRun& run, DurableFile& copy);

class LinePath {
 public:
  LinePath(RatemarkRun& run, DurableFile& copy);
  ~LinePath();
  LinePath(const LinePath&) = delete;
  LinePath& operator=(const LinePath&) = delete;

  // Takes the call in run.lineBuffer / run.lineLength, with zero bytes
  // after its text.
  void Add();
  // Finishes every call taken: before anything else goes to the copy, and
  // when the loop ends.
  void Flush();

 private:
  static constexpr size_t kBatchLines = 4096;
  static constexpr size_t kChunkLines = 256;  // taken by a thread at a time
  static constexpr size_t kMostThreads = 3;

  void HandOver();
  void Submit(int batch);
  void FinishBatch(int batch);
  bool AnnotateChunk(uint64_t job);
  void Work();

  RatemarkRun& run_;
  DurableFile& copy_;
  // A line, and its marks found on the thread that annotated it.
  struct Slot {
    CallLine line;
    PlanMarks marks;
  };
  Slot slots_[2][kBatchLines];
  size_t count_[2] = {};
  int filling_ = 0;          // the batch Add fills
  bool handedOver_ = false;  // the other batch is being annotated

  std::thread threads_[kMostThreads];
  size_t threadCount_ = 0;
  // The batch handed over: its number, the batch and its line count, in
  // one word so that a thread never mixes up two; 0 before the first.
  std::atomic<uint64_t> job_{0};
  // The job's number and the next chunk to take, in one word: a chunk is
  // taken by one thread and only while its job lasts.
  std::atomic<uint64_t> nextChunk_{0};
  std::atomic<size_t> chunksDone_{0};
  // Threads wait a little for the next job, then sleep.
  std::atomic<int> sleepers_{0};
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
};
