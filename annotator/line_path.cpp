#include "annotator/line_path.h"

#include <cstring>

#include "annotator/annotate_line.h"
#include "annotator/billing.h"
#include "annotator/byte_blocks.h"
#include "annotator/show_line.h"
#include "files/durable_file.h"

namespace {

// The whole line buffer is copied, as quick as the text alone; the bytes
// past the line end are then written over.
void WriteToCopy(const RatemarkRun& run, DurableFile& copy) {
  constexpr size_t kRoom = sizeof run.lineBuffer + 2;
  char* room = copy.Room(kRoom);
  if (room == nullptr || run.lineLength > sizeof run.lineBuffer) {
    copy.WriteLine({run.lineBuffer, run.lineLength});
    return;
  }
  CopyBlocks<sizeof run.lineBuffer>(room, run.lineBuffer);
  room[run.lineLength] = '\r';
  room[run.lineLength + 1] = '\n';
  copy.Commit(run.lineLength + 2);
}

}  // namespace

void TakeCall(RatemarkRun& run, DurableFile& copy) {
  AnnotateLine(run);
  WriteToCopy(run, copy);
  ShowLine(run);
  run.grandTotal += run.callCharge;
  const PlanMarks marks = FindPlanMarks(run.lineBuffer, run.lineLength);
  const int16_t month = BillingMonth(run, run.hostIndex, run.callCharge, marks, run.callMonth, run.callDay);
  AddCall(run.monthTotals, month, run.callCharge, run.callDuration, marks);
}
