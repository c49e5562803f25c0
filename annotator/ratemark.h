// The run of ratemark from start to end: host table, the line loop that
// writes ACCESS.TEL, the summary, and the copy put in the place of the log.
#pragma once

#include <cstdint>

#include "annotator/ratemark_run.h"

// A day taken for today in place of the clock's, so that a run's screen
// can be made again.
struct FixedToday {
  int16_t year;  // four digits
  int16_t month;
  int16_t day;
};

// Returns the exit code: 0 after a complete run, 1 when a file cannot be
// read or written (its message is shown, and the reason is queued for
// standard error), 128 + the signal's number when interrupted. Today is the
// local date when the line loop starts, unless `today` is given.
int RunRatemark(RatemarkRun& run, int argc, char** argv, const FixedToday* today = nullptr);
