#include "annotator/line_path.h"

#include <cstring>

#include "annotator/annotate_line.h"
#include "annotator/billing.h"
#include "annotator/show_line.h"
#include "files/durable_file.h"

void TakeCall(RatemarkRun& run, DurableFile& copy) {
  AnnotateLine(run);
  copy.WriteLine({run.lineBuffer, run.lineLength});
  ShowLine(run);
  run.grandTotal += run.callCharge;
  const PlanMarks marks = FindPlanMarks(run.lineBuffer, run.lineLength);
  const int16_t month = BillingMonth(run, run.hostIndex, run.callCharge, marks, run.callMonth, run.callDay);
  AddCall(run.monthTotals, month, run.callCharge, run.callDuration, marks);
}
