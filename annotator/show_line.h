// The line loop's screen: today's calls (or every call) printed as they are
// written, older calls shown only as the date header in row 1.
#pragma once

#include "annotator/ratemark_run.h"

// Shows the line in the run's line buffer, or only its call's date header.
void ShowLine(RatemarkRun& run);
// The same for the finished line at `line`, `length` bytes (at most those
// of the line buffer).
void ShowLine(RatemarkRun& run, const char* line, size_t length);
