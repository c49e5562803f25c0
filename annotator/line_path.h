// What the line loop does with each call it reads: the line annotated,
// written to the copy, shown, and counted in the totals. Calls are taken in
// batches, and the work runs in three stages at once: the loop's thread
// reads a batch; worker threads annotate the one before it in chunks, each
// chunk laid out as the copy's bytes with its own totals; and a thread of
// its own writes, shows and adds up the chunks before that, in file order.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>

#include "annotator/access_log_reader.h"
#include "annotator/annotate_line.h"
#include "annotator/billing.h"
#include "annotator/ratemark_run.h"
#include "hosttable/progress_wait.h"

class DurableFile;

class LinePath {
 public:
  // The copy, the console and the run's line and call fields belong to the
  // path's threads from the first Took until Flush returns.
  LinePath(RatemarkRun& run, DurableFile& copy);
  ~LinePath();
  LinePath(const LinePath&) = delete;
  LinePath& operator=(const LinePath&) = delete;

  // Where the next lines are to be read, and how many fit there, at least
  // one; it waits, if it must, until the lines there before are done with.
  TakenText* Room(size_t& lines);
  // Takes the calls read there.
  void Took(size_t lines);
  // Hands the calls taken so far over to the other threads, not waiting.
  void HandOver();
  // Finishes every call taken: before anything else goes to the copy or the
  // screen, and when the loop ends.
  void Flush();

  static constexpr size_t kMostWorkers = 5;

 private:
  static constexpr size_t kBatches = 6;
  static constexpr size_t kBatchLines = 1024;
  static constexpr size_t kChunkLines = 64;  // taken by a worker at a time
  static constexpr size_t kChunksPerBatch = kBatchLines / kChunkLines;
  // A finished line and its CR LF each, with room for the last one's copy
  // of a whole line buffer.
  static constexpr size_t kChunkBytes = kChunkLines * (sizeof RatemarkRun::lineBuffer + 2);

  // A finished call: its date, to show it by, and its line in the chunk.
  struct FinishedLine {
    int16_t year, month, day;
    uint16_t at;
    uint16_t length;
  };
  // A chunk's calls as a worker finished them.
  struct alignas(64) Chunk {
    size_t lines;
    size_t size;         // bytes of the finished lines, line ends included
    bool headersOnly;    // every call shows as a header the next covers
    int64_t charges;
    MonthTotal months[kMonthSlots];
    FinishedLine finished[kChunkLines];
    char bytes[kChunkBytes];
  };

  void Submit();
  bool AnnotateChunk();
  void FinishChunk(const TakenText* taken, size_t count, Chunk& chunk);
  void OutputChunk(Chunk& chunk);
  void Annotate();
  void Output();
  void Advance(std::atomic<uint64_t>& counter, uint64_t value);
  // Waits until the counter reaches the value or the path stops.
  void Await(const std::atomic<uint64_t>& counter, uint64_t value);

  RatemarkRun& run_;
  DurableFile& copy_;
  // Lines as read: apart from what the workers make of them, so that the
  // loop's thread writes only what the others only read.
  TakenText taken_[kBatches][kBatchLines];
  Chunk chunks_[kBatches][kChunksPerBatch];
  // Each thread's own and each counter that threads wait on stands in a
  // cache line of its own, so that a write to one does not slow the others.
  // Batches count from 0 in file order; batch n fills taken_[n % kBatches].
  struct alignas(64) {
    uint64_t filling = 0;            // the batch Took fills
    size_t count[kBatches] = {};     // lines taken
  } loop_;
  alignas(64) size_t submitted_[kBatches] = {};  // lines handed over
  alignas(64) std::atomic<uint64_t> output_{0};  // batches written, shown and counted
  // Chunks count from 0 in file order too, kChunksPerBatch to a batch (the
  // last of a short batch empty): those of the batches handed over, the
  // next one a worker takes, and how many of each batch's are done.
  alignas(64) std::atomic<uint64_t> available_{0};
  alignas(64) std::atomic<uint64_t> nextChunk_{0};
  struct alignas(64) DoneCount {
    std::atomic<uint64_t> chunks{0};
  };
  DoneCount done_[kBatches];

  std::thread workers_[kMostWorkers];
  size_t workerCount_;
  std::thread output_thread_;
  std::atomic<bool> stopping_{false};
  ProgressWait progress_;
};
