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

// The same for one of ZQT's common lines where it stands in the read
// buffer (AccessLogReader::PeekCommonLine), annotated straight into the
// copy's buffer. False, with nothing done, when it must go the general way.
bool TakeCommonCall(RatemarkRun& run, const char* line, size_t length, DurableFile& copy);
