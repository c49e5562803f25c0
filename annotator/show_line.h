// The line loop's screen: today's calls (or every call) printed as they are
// written, older calls shown only as the date header in row 1.
#pragma once

#include "annotator/ratemark_run.h"

#include <cstdint>
#include <string_view>

void ShowLine(RatemarkRun& run);
// The same for a finished line kept apart from the run's line buffer, of
// the call whose date the run holds.
void ShowLine(RatemarkRun& run, std::string_view line);

// Whether a call of that date shows as nothing but a date header that the
// next such header covers whole: of a stretch of these calls, showing the
// last alone leaves the screen as showing each in turn.
bool ShowsAsHeaderOnly(const RatemarkRun& run, int16_t year, int16_t month, int16_t day);
