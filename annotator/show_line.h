// The line loop's screen: today's calls (or every call) printed as they are
// written, older calls shown only as the date header in row 1.
#pragma once

#include "annotator/ratemark_run.h"

void ShowLine(RatemarkRun& run);
// The same for a finished line kept apart from the run's line buffer, with
// room for a byte after it.
void ShowLine(RatemarkRun& run, char* line, size_t length);
