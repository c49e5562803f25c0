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

// Adds the flat-rate fees to their months and to the grand total.
void PrintSummary(RatemarkRun& run);
