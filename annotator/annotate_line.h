// One log line priced and given its 9-byte charge field. Byte columns of
// the line count from 0: the date at 22-23, 25-26, 28-29, the hour at
// 31-32, the duration at 51-58 of the 59-byte normalised form, the charge
// field at 59-67.
#pragma once

#include "annotator/ratemark_run.h"

// Works on run.lineBuffer / run.lineLength, the line without its line end;
// sets the call's date, host, duration, rate and charge.
void AnnotateLine(RatemarkRun& run);

// The annotated line is this long for each of ZQT's common lines.
inline constexpr size_t kAnnotatedLength = 68;
// The room AnnotateCommonLine writes in, and the bytes it may read.
inline constexpr size_t kCommonLineRoom = 80;
inline constexpr size_t kCommonLineReadable = kLineLimit + 3;  // the reader's lookahead

// The same for one of ZQT's common lines (AccessLogReader::CommonLineTest)
// standing in the read buffer, kCommonLineReadable bytes there: writes the annotated
// line and its CR LF at `out` (kCommonLineRoom bytes there may be written)
// instead of in the line buffer, which is left alone. False, with nothing of
// the run changed, when a field holds other than digits: AnnotateLine then
// reads it field by field. The line, `out` and the run lie apart: said so,
// the compiler need not read the run's fields again after each byte written.
bool AnnotateCommonLine(RatemarkRun& run, const char* __restrict line, size_t length, char* __restrict out);
