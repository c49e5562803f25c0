// Calls gathered by the month in which their carrier bills them. Slots are
// indexed by month number 0 to 12; 0 collects month 0 and damaged months.
#pragma once

#include "annotator/ratemark_run.h"

#include <cstddef>

// Which flat-rate marks a finished line holds.
struct PlanMarks {
  bool any;       // "ﾃﾚﾎ", the start of every mark
  bool plan1800;  // a call of the 1800-yen plan
  bool plan3600;  // a call of a 3600-yen plan
};

PlanMarks FindPlanMarks(const char* line, size_t length);

void ClearMonthTotals(RatemarkRun& run);
// Moves callMonth to the billing month by the carrier's closing day.
void AssignBillingMonth(RatemarkRun& run);
// Adds the call to its month: charge, seconds and flat-rate plan use.
void AccumulateCall(RatemarkRun& run);
// The same two with the finished line's marks found before, maybe on
// another thread.
void AssignBillingMonth(RatemarkRun& run, const PlanMarks& marks);
void AccumulateCall(RatemarkRun& run, const PlanMarks& marks);
