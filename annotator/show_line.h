// The line loop's screen: today's calls (or every call) printed as they are
// written, older calls shown only as the date header in row 1.
#pragma once

#include "annotator/ratemark_run.h"

// Shows the line in the run's line buffer, or only its call's date header.
void ShowLine(RatemarkRun& run);
