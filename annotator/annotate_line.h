// One log line priced and given its 9-byte charge field. Byte columns of
// the line count from 0: the date at 22-23, 25-26, 28-29, the hour at
// 31-32, the duration at 51-58 of the 59-byte normalised form, the charge
// field at 59-67.
#pragma once

#include "annotator/ratemark_run.h"

// Works on run.lineBuffer / run.lineLength, the line without its line end;
// sets the call's date, host, duration, rate and charge.
void AnnotateLine(RatemarkRun& run);
