// What the line loop does with each call it reads, all on the program's one
// thread: the line annotated, written to the copy, shown, and counted in
// the totals.
#pragma once

#include <cstddef>

#include "annotator/ratemark_run.h"

class DurableFile;

// The call of `length` bytes of text at `text` (at most kLineLimit - 1),
// through the run's line buffer.
void TakeCall(RatemarkRun& run, DurableFile& copy, const char* text, size_t length);
