#include "annotator/line_path.h"

#include <cstddef>

#include "annotator/access_log_reader.h"
#include "annotator/annotate_line.h"
#include "annotator/billing.h"
#include "annotator/show_line.h"
#include "files/durable_file.h"
#include "text/byte_blocks.h"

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

// The marks of a line whose text as read held no mark byte: a mark begins
// with that byte, and neither normalising nor cutting the line brings one
// in, so any mark lies within the field added at the end.
PlanMarks MarksOfField(const RatemarkRun& run, PriceKind field) {
  return run.fieldMarks[static_cast<size_t>(field)];
}

// The grand total is added up from the months' once the lines are done.
void CountCall(RatemarkRun& run, const PlanMarks& marks) {
  const int16_t month = BillingMonth(run, run.hostIndex, run.callCharge, marks, run.callMonth, run.callDay);
  AddCall(run.monthTotals, month, run.callCharge, run.callDuration, marks);
}

}  // namespace

void TakeCall(RatemarkRun& run, DurableFile& copy) {
  AnnotateLine(run);
  WriteToCopy(run, copy);
  ShowLine(run);
  CountCall(run, run.lineFreeOfMarkByte ? MarksOfField(run, run.appendedField)
                                        : FindPlanMarks(run.lineBuffer, run.lineLength));
}

namespace {

// A common line annotated at `room`, in the copy's buffer with
// kCommonLineRoom bytes free there.
bool TakeCommonCallAt(RatemarkRun& run, const char* __restrict line, size_t length, char* __restrict room) {
  if (!AnnotateCommonLine(run, line, length, room)) return false;
  ShowLine(run, room, kAnnotatedLength);
  // The line holds no mark byte: its marks are those of its new field. A
  // charge, the usual field, has none, and counting it then tests none.
  if (run.appendedField == PriceKind::kUnits)
    CountCall(run, PlanMarks{false, false, false});
  else
    CountCall(run, MarksOfField(run, run.appendedField));
  return true;
}

}  // namespace

size_t TakeCommonCalls(RatemarkRun& run, AccessLogReader& log, DurableFile& copy) {
  static_assert(kCommonLineReadable <= AccessLogReader::kLineLookahead);
  // Each line takes kAnnotatedLength + 2 bytes of the copy, and may write
  // kCommonLineRoom from where it starts.
  constexpr size_t kTaken = kAnnotatedLength + 2;
  const size_t left = copy.RoomLeft();
  const size_t fitting = left >= kCommonLineRoom ? (left - kCommonLineRoom) / kTaken + 1 : 0;
  // Lines of at least kShortestCommonLine bytes, so no more than fit.
  const char* line = log.Here();
  const char* end = log.CommonLinesEnd();
  if (static_cast<size_t>(end - line) > fitting * AccessLogReader::kShortestCommonLine)
    end = line + fitting * AccessLogReader::kShortestCommonLine;
  // The log's and the copy's places are moved on once, after the batch.
  char* const first = copy.Next();
  char* room = first;
  const AccessLogReader::CommonLineTest common = log.CommonLines();
  while (line < end) {
    size_t length;
    if (!common.At(line, length) || !TakeCommonCallAt(run, line, length, room)) break;
    line += length + 2;
    room += kTaken;
  }
  log.PassCommonLinesTo(line);
  copy.Commit(static_cast<size_t>(room - first));
  return static_cast<size_t>(room - first) / kTaken;
}
