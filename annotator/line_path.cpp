#include "annotator/line_path.h"

#include <pthread.h>

#include <algorithm>
#include <csignal>
#include <cstring>

#include "annotator/billing.h"
#include "annotator/show_line.h"
#include "hosttable/durable_file.h"

namespace {

// All but the annotating and the search for marks: file order matters to
// all of it.
void FinishCall(RatemarkRun& run, DurableFile& copy, const PlanMarks& marks) {
  copy.WriteLine({run.lineBuffer, run.lineLength});
  ShowLine(run);
  run.grandTotal += run.callCharge;
  AssignBillingMonth(run, marks);
  AccumulateCall(run, marks);
}

}  // namespace

void ProcessCall(RatemarkRun& run, DurableFile& copy) {
  AnnotateLine(run);
  FinishCall(run, copy, FindPlanMarks(run.lineBuffer, run.lineLength));
}

LinePath::LinePath(RatemarkRun& run, DurableFile& copy) : run_(run), copy_(copy) {
  unsigned cores = std::thread::hardware_concurrency();
  threadCount_ = cores > 1 ? std::min<size_t>(cores - 1, kMostThreads) : 0;
  // Started with every signal blocked, so that the loop's thread takes them.
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  for (size_t i = 0; i < threadCount_; ++i) threads_[i] = std::thread(&LinePath::Work, this);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

LinePath::~LinePath() {
  stopping_ = true;
  {
    std::lock_guard lock(mutex_);
    wake_.notify_all();
  }
  for (size_t i = 0; i < threadCount_; ++i) threads_[i].join();
}

void LinePath::Add() {
  CallLine& line = slots_[filling_][count_[filling_]++].line;
  std::memcpy(line.lineBuffer, run_.lineBuffer, sizeof line.lineBuffer);
  line.lineLength = run_.lineLength;
  if (count_[filling_] == kBatchLines) HandOver();
}

// The full batch goes to the threads; the one before it is finished while
// they work.
void LinePath::HandOver() {
  if (handedOver_) FinishBatch(1 - filling_);
  Submit(filling_);
  handedOver_ = true;
  filling_ = 1 - filling_;
  count_[filling_] = 0;
}

void LinePath::Flush() {
  if (handedOver_) FinishBatch(1 - filling_);
  handedOver_ = false;
  if (count_[filling_] > 0) {
    Submit(filling_);
    FinishBatch(filling_);
  }
  count_[filling_] = 0;
}

namespace {

// A job word: its number above bit 32, the batch in bit 31, the count below.
constexpr uint64_t kJobShift = 32;
constexpr uint64_t kBatchBit = uint64_t{1} << 31;
constexpr uint64_t kCountMask = kBatchBit - 1;
constexpr int kSpins = 1 << 14;  // about as long as reading a batch takes

uint64_t JobNumber(uint64_t job) { return job >> kJobShift; }
size_t ChunkCount(uint64_t job, size_t chunkLines) {
  return ((job & kCountMask) + chunkLines - 1) / chunkLines;
}

// A spin that lets the other hyperthread of the core work.
void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

}  // namespace

void LinePath::Submit(int batch) {
  uint64_t number = JobNumber(job_.load()) + 1;
  chunksDone_ = 0;
  nextChunk_ = number << kJobShift;
  job_ = number << kJobShift | (batch == 1 ? kBatchBit : 0) | count_[batch];
  if (sleepers_ > 0) {
    std::lock_guard lock(mutex_);
    wake_.notify_all();
  }
}

// Takes and annotates one chunk of the job; false when none is left.
bool LinePath::AnnotateChunk(uint64_t job) {
  const uint64_t number = JobNumber(job);
  const size_t chunks = ChunkCount(job, kChunkLines);
  uint64_t next = nextChunk_.load();
  size_t chunk;
  do {
    if (JobNumber(next) != number) return false;
    chunk = static_cast<size_t>(next & kCountMask);
    if (chunk >= chunks) return false;
  } while (!nextChunk_.compare_exchange_weak(next, next + 1));
  Slot* slots = slots_[(job & kBatchBit) != 0 ? 1 : 0];
  size_t from = chunk * kChunkLines;
  size_t to = std::min<size_t>(from + kChunkLines, job & kCountMask);
  for (size_t i = from; i < to; ++i) {
    CallLine& line = slots[i].line;
    AnnotateLine(line, run_.hostMatcher, run_.hostRates);
    slots[i].marks = FindPlanMarks(line.lineBuffer, line.lineLength);
  }
  chunksDone_.fetch_add(1);
  return true;
}

void LinePath::FinishBatch(int batch) {
  const uint64_t job = job_.load();
  while (AnnotateChunk(job)) {}  // this thread helps with what is left
  const size_t chunks = ChunkCount(job, kChunkLines);
  while (chunksDone_.load() != chunks) Pause();  // the last chunks are under way
  for (size_t i = 0; i < count_[batch]; ++i) {
    const CallLine& line = slots_[batch][i].line;
    std::memcpy(run_.lineBuffer, line.lineBuffer, sizeof run_.lineBuffer);
    run_.lineLength = line.lineLength;
    run_.callYear = line.callYear;
    run_.callMonth = line.callMonth;
    run_.callDay = line.callDay;
    run_.hostIndex = line.hostIndex;
    run_.callDuration = line.callDuration;
    run_.callRate = line.callRate;
    run_.callCharge = line.callCharge;
    FinishCall(run_, copy_, slots_[batch][i].marks);
  }
}

void LinePath::Work() {
  uint64_t seen = 0;
  while (!stopping_) {
    uint64_t job = job_.load();
    for (int spin = 0; JobNumber(job) == JobNumber(seen) && spin < kSpins && !stopping_; ++spin) {
      Pause();
      job = job_.load();
    }
    if (JobNumber(job) == JobNumber(seen)) {
      std::unique_lock lock(mutex_);
      ++sleepers_;
      wake_.wait(lock, [&] { return stopping_ || JobNumber(job_.load()) != JobNumber(seen); });
      --sleepers_;
      continue;
    }
    seen = job;
    while (AnnotateChunk(job)) {}
  }
}
