#include "annotator/billing.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "annotator/ratemark_texts.h"
#include "text/byte_blocks.h"

namespace {

// Most lines hold no mark at all: looking for its first byte alone rules
// them out fastest.
bool LineContains(std::string_view line, const std::string& text) {
  const char* const end = line.data() + line.size();
  for (const char* at = line.data(); end - at >= static_cast<ptrdiff_t>(text.size()); ++at) {
    at = static_cast<const char*>(std::memchr(at, text[0], static_cast<size_t>(end - at)));
    if (at == nullptr || end - at < static_cast<ptrdiff_t>(text.size())) return false;
    if (std::memcmp(at, text.data(), text.size()) == 0) return true;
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

PlanMarks FindPlanMarks(const decltype(RatemarkRun::lineBuffer)& line, size_t length) {
  const std::string_view text(line, length);
  const RatemarkTexts& texts = Texts();
  // Most lines do not hold the mark's first byte anywhere.
  if (FindByteInRoom<sizeof line>(line, length, texts.flatRateMark[0]) == length) return {false, false, false};
  PlanMarks marks{LineContains(text, texts.flatRateMark), false, false};
  if (!marks.any) return marks;  // every plan mark begins with it
  marks.plan1800 = LineContains(text, texts.plan1800Marks[0]) || LineContains(text, texts.plan1800Marks[1]);
  marks.plan3600 = LineContains(text, texts.plan3600Marks[0]) || LineContains(text, texts.plan3600Marks[1]);
  return marks;
}

namespace {

PlanMarks MarksOf(const std::string& text) {
  char line[sizeof RatemarkRun::lineBuffer] = {};
  std::memcpy(line, text.data(), text.size());
  return FindPlanMarks(line, text.size());
}

}  // namespace

void BuildBilling(RatemarkRun& run) {
  // By kind: blanks, the three flat-rate fields, and two kinds of charge.
  const RatemarkTexts& texts = Texts();
  const PlanMarks marks[] = {{false, false, false},          MarksOf(texts.plan1800Field),
                             MarksOf(texts.plan3600Field), MarksOf(texts.plan3601Field),
                             {false, false, false},          {false, false, false}};
  static_assert(sizeof marks == sizeof run.fieldMarks);
  std::memcpy(run.fieldMarks, marks, sizeof marks);
  for (int16_t i = 0; i < kHostCount; ++i) {
    const bool ntt = run.hostRates.IsNtt(i);
    const int16_t closingDay = ntt ? run.hostTable.nttClosingDay : run.hostTable.newCarrierClosingDay;
    run.billingShifts[i] = {closingDay,
                            {static_cast<int8_t>(MonthShift(ntt, closingDay, closingDay)),
                             static_cast<int8_t>(MonthShift(ntt, closingDay, static_cast<int16_t>(closingDay + 1)))}};
  }
}

int16_t BillingMonth(const RatemarkRun& run, int16_t hostIndex, int32_t charge, const PlanMarks& marks,
                     int16_t month, int16_t day) {
  if (hostIndex == kNoHost) return month;
  bool billed = charge != 0 || marks.any;
  if (!billed) return month;
  const BillingShift& shift = run.billingShifts[hostIndex];
  int shifted = month + shift.monthsAdded[day > shift.closingDay];
  if (shifted > 12) shifted -= 12;
  return static_cast<int16_t>(shifted);
}

void AddCall(MonthTotal (&totals)[kMonthSlots], int16_t month, int32_t charge, uint32_t seconds,
             const PlanMarks& marks) {
  // A month outside the table comes from a damaged line; slot 0 keeps it.
  MonthTotal& total = totals[month >= 0 && month < kMonthSlots ? month : 0];
  total.chargeYen += charge;
  total.accessSeconds += seconds;
  if (marks.plan1800) ++total.plan1800Calls;
  if (marks.plan3600) ++total.plan3600Calls;
}

int64_t ChargeOfAllMonths(const MonthTotal (&totals)[kMonthSlots]) {
  int64_t charge = 0;
  for (const MonthTotal& total : totals) charge += total.chargeYen;
  return charge;
}
