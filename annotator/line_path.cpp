#include "annotator/line_path.h"

#include <cstring>
#include <iterator>
#include <string>

#include "annotator/annotate_line.h"
#include "annotator/billing.h"
#include "annotator/byte_blocks.h"
#include "annotator/ratemark_texts.h"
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

// The marks of a line whose text as read held no mark byte: a mark begins
// with that byte, and neither normalising nor cutting the line brings one
// in, so any mark lies within the field added at the end.
PlanMarks MarksOfField(PriceKind field) {
  auto marksOf = [](const std::string& text) {
    char line[sizeof RatemarkRun::lineBuffer] = {};
    std::memcpy(line, text.data(), text.size());
    return FindPlanMarks(line, text.size());
  };
  // By kind: blanks, the three flat-rate fields, and two kinds of charge.
  static const PlanMarks kMarks[] = {{false, false, false},          marksOf(Texts().plan1800Field),
                                     marksOf(Texts().plan3600Field), marksOf(Texts().plan3601Field),
                                     {false, false, false},          {false, false, false}};
  static_assert(static_cast<size_t>(PriceKind::kComputed) + 1 == std::size(kMarks));
  return kMarks[static_cast<size_t>(field)];
}

}  // namespace

void TakeCall(RatemarkRun& run, DurableFile& copy) {
  AnnotateLine(run);
  WriteToCopy(run, copy);
  ShowLine(run);
  run.grandTotal += run.callCharge;
  const PlanMarks marks =
      run.lineFreeOfMarkByte ? MarksOfField(run.appendedField) : FindPlanMarks(run.lineBuffer, run.lineLength);
  const int16_t month = BillingMonth(run, run.hostIndex, run.callCharge, marks, run.callMonth, run.callDay);
  AddCall(run.monthTotals, month, run.callCharge, run.callDuration, marks);
}
