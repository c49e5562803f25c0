// The summary after the line loop: access time and amount per billing
// month, the rule line and the total. Amounts ending in column 72.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "annotator/ratemark_run.h"

// An amount with "," between groups of three digits, every digit kept.
struct AmountText {
  char text[28];
  size_t length;
  std::string_view View() const { return {text, length}; }
};

AmountText FormatAmount(int64_t amount);

// Adds each flat-rate fee once to every month with access time whose calls
// used that plan, and to the grand total.
void AddFlatRateFees(RatemarkRun& run);

// The month rows, the rule line and the total, as the totals stand.
void PrintTotals(const RatemarkRun& run);

// The fees first, so the summary prints the totals they make.
void PrintSummary(RatemarkRun& run);
