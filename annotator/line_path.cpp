#include "annotator/line_path.h"

#include "annotator/annotate_line.h"
#include "annotator/billing.h"
#include "annotator/show_line.h"
#include "hosttable/durable_file.h"

void ProcessCall(RatemarkRun& run, DurableFile& copy) {
  AnnotateLine(run);
  copy.WriteLine({run.lineBuffer, run.lineLength});
  ShowLine(run);
  run.grandTotal += run.callCharge;
  AssignBillingMonth(run);
  AccumulateCall(run);
}
