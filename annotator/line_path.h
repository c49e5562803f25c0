// What the line loop does with each call it reads, all on the program's one
// thread: the line annotated, written to the copy, shown, and counted in
// the totals.
#pragma once

#include <cstddef>

#include "annotator/ratemark_run.h"

class AccessLogReader;
class DurableFile;

// Annotates, copies, shows and counts the call whose text (without its
// line end) the reader has put in the run's line buffer, run.lineLength
// bytes of it.
void TakeCall(RatemarkRun& run, DurableFile& copy);

// The same for ZQT's common lines that stand one after another in the read
// buffer (AccessLogReader::CommonLinesEnd), each annotated straight into
// the copy's buffer and passed, as many as surely fit there: the bounds
// are tested once, not per line. How many were taken; the line that
// stopped them goes the general way.
size_t TakeCommonCalls(RatemarkRun& run, AccessLogReader& log, DurableFile& copy);
