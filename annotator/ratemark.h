// The run of ratemark from start to end: host table, the line loop that
// writes ACCESS.TEL, the summary, and the copy put in the place of the log.
#pragma once

#include "annotator/ratemark_run.h"

// Returns the exit code: 0 after a complete run, 1 when a file cannot be
// read or written (run.failedFile and run.failedError then say which and
// why), 128 + the signal's number when interrupted.
int RunRatemark(RatemarkRun& run, int argc, char** argv);
