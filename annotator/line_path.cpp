#include "annotator/line_path.h"

#include <pthread.h>

#include <algorithm>
#include <csignal>
#include <cstring>

#include "annotator/show_line.h"
#include "console/console.h"
#include "hosttable/durable_file.h"

namespace {

// All but the annotating and the search for marks: file order matters to
// all of it.
void FinishCall(RatemarkRun& run, char* line, size_t length, DurableFile& copy, const PlanMarks& marks) {
  copy.WriteLine({line, length});
  ShowLine(run, line, length);
  run.grandTotal += run.callCharge;
  AssignBillingMonth(run, marks);
  AccumulateCall(run, marks);
}

}  // namespace

LinePath::LinePath(RatemarkRun& run, DurableFile& copy) : run_(run), copy_(copy) {
  unsigned cores = std::thread::hardware_concurrency();
  workerCount_ = cores > 2 ? std::min<size_t>(cores - 2, kMostWorkers) : 1;
  // Started with every signal blocked, so that the loop's thread takes them.
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  for (size_t i = 0; i < workerCount_; ++i) workers_[i] = std::thread(&LinePath::Annotate, this);
  output_thread_ = std::thread(&LinePath::Output, this);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

LinePath::~LinePath() {
  stopping_ = true;
  progress_.Wake();
  for (size_t i = 0; i < workerCount_; ++i) workers_[i].join();
  output_thread_.join();
}

char* LinePath::NextLineBuffer() {
  size_t at = loop_.filling % kBatches;
  // The first line of a batch waits until the batch that filled its place
  // before is finished.
  if (loop_.count[at] == 0 && loop_.filling >= kBatches) Await(output_, loop_.filling + 1 - kBatches);
  char* text = taken_[at][loop_.count[at]].text;
  // Zero bytes after the text, as the line buffer always has them: the
  // whole buffer at once is quicker than the rest after the line.
  std::memset(text, 0, sizeof taken_[at][0].text);
  return text;
}

void LinePath::Add(size_t length) {
  size_t at = loop_.filling % kBatches;
  taken_[at][loop_.count[at]++].length = length;
  if (loop_.count[at] == kBatchLines) Submit();
}

void LinePath::HandOver() {
  if (loop_.count[loop_.filling % kBatches] > 0) Submit();
}

void LinePath::Flush() {
  HandOver();
  Await(output_, loop_.filling);
}

// The batch being filled goes to the workers.
void LinePath::Submit() {
  size_t at = loop_.filling % kBatches;
  submitted_[at] = loop_.count[at];
  done_[at].chunks = 0;
  ++loop_.filling;
  loop_.count[loop_.filling % kBatches] = 0;
  Advance(available_, loop_.filling * kChunksPerBatch);
}

// Takes and annotates the next chunk handed over; false when there is none.
bool LinePath::AnnotateChunk() {
  uint64_t chunk = nextChunk_.load();
  do {
    if (chunk >= available_.load()) return false;
  } while (!nextChunk_.compare_exchange_weak(chunk, chunk + 1));
  const size_t at = (chunk / kChunksPerBatch) % kBatches;
  const TakenLine* taken = taken_[at];
  Slot* slots = slots_[at];
  const size_t from = chunk % kChunksPerBatch * kChunkLines;
  const size_t to = std::min(from + kChunkLines, submitted_[at]);
  for (size_t i = from; i < to; ++i) {
    CallLine& line = slots[i].line;
    std::memcpy(line.lineBuffer, taken[i].text, sizeof line.lineBuffer);
    line.lineLength = taken[i].length;
    AnnotateLine(line, run_.hostMatcher, run_.hostRates);
    slots[i].marks = FindPlanMarks(line.lineBuffer, line.lineLength);
  }
  if (done_[at].chunks.fetch_add(1) + 1 == kChunksPerBatch) progress_.Wake();
  return true;
}

void LinePath::Annotate() {
  for (;;) {
    while (AnnotateChunk()) {}
    Await(available_, nextChunk_.load() + 1);
    if (stopping_) return;
  }
}

void LinePath::Output() {
  for (uint64_t batch = 0;; ++batch) {
    const size_t at = batch % kBatches;
    // Handed over first: till then the count is the last batch's there.
    Await(available_, (batch + 1) * kChunksPerBatch);
    Await(done_[at].chunks, kChunksPerBatch);
    if (stopping_) return;
    Slot* slots = slots_[at];
    const size_t lines = submitted_[at];
    for (size_t i = 0; i < lines; ++i) {
      CallLine& line = slots[i].line;
      run_.callYear = line.callYear;
      run_.callMonth = line.callMonth;
      run_.callDay = line.callDay;
      run_.hostIndex = line.hostIndex;
      run_.callDuration = line.callDuration;
      run_.callRate = line.callRate;
      run_.callCharge = line.callCharge;
      FinishCall(run_, line.lineBuffer, line.lineLength, copy_, slots[i].marks);
    }
    AttendConsole();  // a stop asked for meanwhile: the screen is this thread's
    Advance(output_, batch + 1);
  }
}

void LinePath::Advance(std::atomic<uint64_t>& counter, uint64_t value) {
  counter = value;
  progress_.Wake();
}

void LinePath::Await(const std::atomic<uint64_t>& counter, uint64_t value) {
  progress_.Until([&] { return counter.load() >= value || stopping_; });
}
