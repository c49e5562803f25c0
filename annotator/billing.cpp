#include "annotator/billing.h"

#include <cstring>
#include <string>
#include <string_view>

#include "annotator/ratemark_texts.h"

namespace {

// Most lines hold no mark at all: looking for its first byte alone rules
// them out fastest.
bool LineContains(const RatemarkRun& run, const std::string& text) {
  const char* end = run.lineBuffer + run.lineLength;
  for (const char* p = run.lineBuffer; p + text.size() <= end; ++p) {
    p = static_cast<const char*>(std::memchr(p, text[0], static_cast<size_t>(end - p)));
    if (p == nullptr || p + text.size() > end) return false;
    if (std::memcmp(p, text.data(), text.size()) == 0) return true;
  }
  return false;
}

// Months to add for a call on callDay, by the carrier's closing day.
int16_t MonthShift(bool ntt, int16_t closingDay, int16_t callDay) {
  bool afterClosing = callDay > closingDay;
  if (ntt) {
    switch (closingDay) {
      case 5: case 10: case 15: return afterClosing ? 1 : 0;
      case 20: case 25: case 31: return afterClosing ? 2 : 1;
      default: return 0;
    }
  }
  if (closingDay == 0) return 0;
  return afterClosing ? 1 : 0;
}

}  // namespace

void ClearMonthTotals(RatemarkRun& run) {
  std::memset(run.monthTotals, 0, sizeof run.monthTotals);
}

void AssignBillingMonth(RatemarkRun& run) {
  if (run.hostIndex == kNoHost) return;
  bool billed = run.callCharge != 0 || LineContains(run, Texts().flatRateMark);
  if (!billed) return;
  bool ntt = run.hostRates.IsNtt(run.hostIndex);
  int16_t closingDay = ntt ? run.hostTable.nttClosingDay : run.hostTable.newCarrierClosingDay;
  int month = run.callMonth + MonthShift(ntt, closingDay, run.callDay);
  if (month > 12) month -= 12;
  run.callMonth = static_cast<int16_t>(month);
}

void AccumulateCall(RatemarkRun& run) {
  // A month outside the table comes from a damaged line; slot 0 keeps it.
  int slot = run.callMonth >= 0 && run.callMonth < kMonthSlots ? run.callMonth : 0;
  MonthTotal& total = run.monthTotals[slot];
  total.chargeYen += run.callCharge;
  total.accessSeconds += run.callDuration;
  const RatemarkTexts& texts = Texts();
  if (!LineContains(run, texts.flatRateMark)) return;  // every plan mark begins with it
  if (LineContains(run, texts.plan1800Marks[0]) || LineContains(run, texts.plan1800Marks[1]))
    ++total.plan1800Calls;
  if (LineContains(run, texts.plan3600Marks[0]) || LineContains(run, texts.plan3600Marks[1]))
    ++total.plan3600Calls;
}
