#include "annotator/ratemark_run.h"

#include <cstring>

void ClearScratch(RatemarkRun& run) {
  std::memset(run.scratch, 0, sizeof run.scratch);
  std::memset(run.numberText, 0, sizeof run.numberText);
}

int16_t FullYear(int32_t twoDigitYear) {
  return static_cast<int16_t>(twoDigitYear < 80 ? 2000 + twoDigitYear : 1900 + twoDigitYear);
}
