/*
 * Fills a run's lookups and billing data once its host table is in place.
 */
#include "annotator/ratemark_run.h"

#include "annotator/billing.h"

void BuildHostLookups(RatemarkRun& run) {
  run.hostMatcher.Build(run.hostTable);
  run.hostRates.Build(run.hostTable);
  BuildBilling(run);
}
