/*
 * Turns a run's month totals into the closing summary. AddFlatRateFees changes the totals first,
 * then PrintTotals prints a row for each month with access time, the rule and the grand total. The
 * column widths work together: a month's amount and the total both end in column 72 as long as no
 * number outgrows its field.
 */
#include "annotator/summary.h"

#include "console/console.h"
#include "annotator/ratemark_texts.h"
#include "text/text_builder.h"

namespace {

constexpr int64_t kPlan1800Fee = 1800, kPlan3600Fee = 3600;

// The month number right-aligned in two columns and " 月分", in 18 columns.
void PrintMonthLabel(int month) {
  // Built apart first so that number and text are aligned as one piece: 7 columns of label after
  // 11 spaces.
  TextBuilder label;
  label.AppendNumber(month, 2).Append(Texts().monthLabel);
  TextBuilder line;
  line.AppendRightAligned(label.View(), 18);
  Print(line.View());
}

void PrintAccessTime(uint64_t accessSeconds) {
  const RatemarkTexts& texts = Texts();
  TextBuilder line;
  line.Append(texts.accessTime);
  // 11045 seconds give 3 hours, 4 minutes and 5 seconds. The widths are minimums, so 12345 hours
  // print in full and push the row one column right.
  line.AppendNumber(static_cast<int64_t>(accessSeconds / 3600), 4).Append(texts.hours);
  line.AppendNumber(static_cast<int64_t>(accessSeconds % 3600 / 60), 3).Append(texts.minutes);
  line.AppendNumber(static_cast<int64_t>(accessSeconds % 60), 3).Append(texts.seconds);
  Print(line.View());
}

// A month without access time shows no row and is charged no fee, though
// its charges still count in the total.
bool HasRow(const MonthTotal& total) { return total.accessSeconds != 0; }

void PrintMonth(const MonthTotal& total, int month) {
  SetTextColor(kYellow);
  PrintMonthLabel(month);
  SetTextColor(kGreen);
  PrintAccessTime(total.accessSeconds);
  SetTextColor(kYellow);
  TextBuilder line;
  line.Append(Texts().amount).AppendRightAligned(FormatAmount(total.chargeYen).View(), 9);
  line.Append(Texts().yen).Append("\n");
  Print(line.View());
}

}  // namespace

// The longest amount has 20 characters with its minus sign and gets 6 commas, 26 in all, which
// fits the 28 of AmountText.
AmountText FormatAmount(int64_t amount) {
  char digits[20];
  size_t count = FormatDecimal(amount, digits);
  AmountText result{};
  size_t sign = digits[0] == '-' ? 1 : 0;
  for (size_t i = 0; i < count; ++i) {
    size_t fromRight = count - i;
    // For 1234567 commas go in where 6 and 3 digits remain: 1,234,567. Comparing with sign keeps
    // one from following the minus: -123456 gives -123,456.
    if (i > sign && fromRight % 3 == 0) result.text[result.length++] = ',';
    result.text[result.length++] = digits[i];
  }
  return result;
}

// Must run once per run: a second call would add the fees again.
void AddFlatRateFees(RatemarkRun& run) {
  for (MonthTotal& total : run.monthTotals) {
    if (!HasRow(total)) continue;
    // Only whether there were calls matters, so three calls still cost one fee; a month with both
    // plans pays both.
    if (total.plan1800Calls != 0) {
      total.chargeYen += kPlan1800Fee;
      run.grandTotal += kPlan1800Fee;
    }
    if (total.plan3600Calls != 0) {
      total.chargeYen += kPlan3600Fee;
      run.grandTotal += kPlan3600Fee;
    }
  }
}

void PrintTotals(const RatemarkRun& run) {
  Print("\n");
  for (int month = 0; month < kMonthSlots; ++month) {
    if (HasRow(run.monthTotals[month])) PrintMonth(run.monthTotals[month], month);
  }
  SetTextColor(kWhiteText);
  TextBuilder line;
  // The line end counts as one of the 77, so the rule ends in column 76.
  line.AppendRightAligned("===========================\n", 77);
  line.AppendRightAligned(Texts().totalLabel, 61);
  line.AppendRightAligned(FormatAmount(run.grandTotal).View(), 11).Append(Texts().yen);
  Print(line.View());
}

void PrintSummary(RatemarkRun& run) {
  AddFlatRateFees(run);
  PrintTotals(run);
}
