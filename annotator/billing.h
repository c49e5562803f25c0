// Calls gathered by the month in which their carrier bills them. Slots are
// indexed by month number 0 to 12; 0 collects month 0 and damaged months.
#pragma once

#include "annotator/ratemark_run.h"

#include <cstddef>
#include <cstdint>

// The line is the first `length` bytes of a run's line buffer, all of
// which may be read.
PlanMarks FindPlanMarks(const decltype(RatemarkRun::lineBuffer)& line, size_t length);

void ClearMonthTotals(RatemarkRun& run);
// Each host's BillingShift, from the host table and the rates built from
// it, and the marks of each kind of field.
void BuildBilling(RatemarkRun& run);
// The month that bills a finished call, by its carrier's closing day.
int16_t BillingMonth(const RatemarkRun& run, int16_t hostIndex, int32_t charge, const PlanMarks& marks,
                     int16_t month, int16_t day);
// The sum of the months' charges.
int64_t ChargeOfAllMonths(const MonthTotal (&totals)[kMonthSlots]);
// Adds the call to its billing month: charge, seconds and flat-rate plan use.
void AddCall(MonthTotal (&totals)[kMonthSlots], int16_t month, int32_t charge, uint32_t seconds,
             const PlanMarks& marks);
