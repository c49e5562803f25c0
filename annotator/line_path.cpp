#include "annotator/line_path.h"

#include <pthread.h>

#include <algorithm>
#include <csignal>
#include <cstring>

#include "annotator/show_line.h"
#include "console/console.h"
#include "hosttable/durable_file.h"

namespace {

// Besides the workers: the loop's thread, the output thread and the copy's
// writer.
constexpr size_t kOtherThreads = 3;
static_assert(LinePath::kMostWorkers + kOtherThreads <= kCoresForEveryThread);

// A core for each of the others and the rest for workers, but two workers
// at least: the others mostly wait, and one worker alone falls behind.
size_t WorkersFor(size_t cores) {
  const size_t spare = cores > kOtherThreads ? cores - kOtherThreads : 0;
  return std::clamp<size_t>(spare, 2, LinePath::kMostWorkers);
}

}  // namespace

LinePath::LinePath(RatemarkRun& run, DurableFile& copy)
    : run_(run), copy_(copy), workerCount_(WorkersFor(UsableCores())) {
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

TakenText* LinePath::Room(size_t& lines) {
  size_t at = loop_.filling % kBatches;
  // The first line of a batch waits until the batch that filled its place
  // before is finished.
  if (loop_.count[at] == 0 && loop_.filling >= kBatches) Await(output_, loop_.filling + 1 - kBatches);
  lines = kBatchLines - loop_.count[at];
  return &taken_[at][loop_.count[at]];
}

void LinePath::Took(size_t lines) {
  size_t at = loop_.filling % kBatches;
  loop_.count[at] += lines;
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
  const size_t from = chunk % kChunksPerBatch * kChunkLines;
  const size_t to = std::max(from, std::min(from + kChunkLines, submitted_[at]));
  FinishChunk(taken_[at] + from, to - from, chunks_[at][chunk % kChunksPerBatch]);
  if (done_[at].chunks.fetch_add(1) + 1 == kChunksPerBatch) progress_.Wake();
  return true;
}

// Annotates the lines and lays them out as the copy takes them, and adds
// up what the totals gain: all of it but what must go in file order.
void LinePath::FinishChunk(const TakenText* taken, size_t count, Chunk& chunk) {
  chunk.lines = count;
  chunk.size = 0;
  chunk.headersOnly = true;
  chunk.charges = 0;
  std::memset(chunk.months, 0, sizeof chunk.months);
  for (size_t i = 0; i < count; ++i) {
    CallLine line;
    // Zero bytes after the text, as the run's line buffer always has them.
    std::memcpy(line.lineBuffer, taken[i].text, taken[i].length);
    std::memset(line.lineBuffer + taken[i].length, 0, sizeof line.lineBuffer - taken[i].length);
    line.lineLength = taken[i].length;
    AnnotateLine(line, run_.hostMatcher, run_.hostRates);
    const PlanMarks marks = FindPlanMarks(line.lineBuffer, line.lineLength);
    chunk.finished[i] = {line.callYear, line.callMonth, line.callDay, static_cast<uint16_t>(chunk.size),
                         static_cast<uint16_t>(line.lineLength)};
    chunk.headersOnly = chunk.headersOnly && ShowsAsHeaderOnly(run_, line.callYear, line.callMonth, line.callDay);
    // The whole buffer at once is quicker than its text alone.
    char* out = chunk.bytes + chunk.size;
    std::memcpy(out, line.lineBuffer, sizeof line.lineBuffer);
    out[line.lineLength] = '\r';
    out[line.lineLength + 1] = '\n';
    chunk.size += line.lineLength + 2;
    chunk.charges += line.callCharge;
    const int16_t month = BillingMonth(run_, line.hostIndex, line.callCharge, marks, line.callMonth, line.callDay);
    AddCall(chunk.months, month, line.callCharge, line.callDuration, marks);
  }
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
    for (Chunk& chunk : chunks_[at]) OutputChunk(chunk);
    AttendConsole();  // a stop asked for meanwhile: the screen is this thread's
    Advance(output_, batch + 1);
  }
}

void LinePath::OutputChunk(Chunk& chunk) {
  if (chunk.lines == 0) return;
  copy_.Write({chunk.bytes, chunk.size});
  auto show = [&](const FinishedLine& call) {
    run_.callYear = call.year;
    run_.callMonth = call.month;
    run_.callDay = call.day;
    ShowLine(run_, {chunk.bytes + call.at, call.length});
  };
  if (chunk.headersOnly) {
    show(chunk.finished[chunk.lines - 1]);
  } else {
    for (size_t i = 0; i < chunk.lines; ++i) show(chunk.finished[i]);
  }
  run_.grandTotal += chunk.charges;
  for (int month = 0; month < kMonthSlots; ++month) run_.monthTotals[month] += chunk.months[month];
}

void LinePath::Advance(std::atomic<uint64_t>& counter, uint64_t value) {
  counter = value;
  progress_.Wake();
}

void LinePath::Await(const std::atomic<uint64_t>& counter, uint64_t value) {
  progress_.Until([&] { return counter.load() >= value || stopping_; });
}
