// What the line loop does with each call it reads, all on the program's one
// thread: the line annotated, written to the copy, shown, and counted in
// the totals.
#pragma once

#include <cstddef>

#include "annotator/ratemark_run.h"

class DurableFile;

// Annotates, copies, shows and counts the call whose text (without its
// line end) the reader has put in the run's line buffer, run.lineLength
// bytes of it.
void TakeCall(RatemarkRun& run, DurableFile& copy);
