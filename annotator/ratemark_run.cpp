#include "annotator/ratemark_run.h"

#include "annotator/billing.h"

int16_t FullYear(int32_t twoDigitYear) {
  return static_cast<int16_t>(twoDigitYear < 80 ? 2000 + twoDigitYear : 1900 + twoDigitYear);
}

void BuildHostLookups(RatemarkRun& run) {
  run.hostMatcher.Build(run.hostTable);
  run.hostRates.Build(run.hostTable);
  BuildBilling(run);
}
