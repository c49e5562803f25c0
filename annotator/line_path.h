// What the line loop does with each call it reads: the line annotated,
// written to the copy, shown, and counted in the totals.
#pragma once

#include "annotator/ratemark_run.h"

class DurableFile;

// Works on run.lineBuffer / run.lineLength, the line without its line end,
// with zero bytes after it.
void ProcessCall(RatemarkRun& run, DurableFile& copy);
