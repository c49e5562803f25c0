// Calls gathered by the month in which their carrier bills them. Slots are
// indexed by month number 0 to 12; 0 collects month 0 and damaged months.
#pragma once

#include "annotator/ratemark_run.h"

void ClearMonthTotals(RatemarkRun& run);
// Moves callMonth to the billing month by the carrier's closing day.
void AssignBillingMonth(RatemarkRun& run);
// Adds the call to its month: charge, seconds and flat-rate plan use.
void AccumulateCall(RatemarkRun& run);
