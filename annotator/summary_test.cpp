/*
 * Checks the amount format, the fees and the printed summary against totals written straight into
 * a run. Rule and Total spell out the expected closing lines space by space, so a changed column
 * width in the summary shows up here. The fixture's run starts with zero totals, and each test
 * fills in only the months it needs.
 */
#include "annotator/summary.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "annotator/run_fixture.h"
#include "console/screen_text.h"

namespace {

TEST(FormatAmount, GroupsEveryDigitByThree) {
  struct Case { int64_t amount; const char* text; };
  const Case cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {123456, "123,456"},
      {1234567, "1,234,567"},
      {123456789, "123,456,789"},
      {1234567890, "1,234,567,890"},  // the old 9-digit cut would drop the 1
      {9223372036854775807, "9,223,372,036,854,775,807"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatAmount(c.amount).View(), c.text);
}

std::string Rule() { return std::string(49, ' ') + std::string(27, '=') + "\n"; }
// The label takes 8 columns after 53 spaces, and the amount is padded to 11, so it ends in column
// 72.
std::string Total(const std::string& amount) {
  return std::string(53, ' ') + "合計　￥" + std::string(11 - amount.size(), ' ') + amount + " 円\n";
}

class PrintSummaryTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearScreen(); }
  std::string Screen() const { return ScreenText(CurrentScreen()); }
  std::unique_ptr<RatemarkRun> run = MakeRun({});
};

TEST_F(PrintSummaryTest, NoCallsGiveTheRuleAndAZeroTotal) {
  PrintSummary(*run);
  EXPECT_EQ(Screen(), "\n" + Rule() + Total("0"));
}

// Months in no order of slots, with and without plan calls.
void FillMonths(RatemarkRun& run) {
  run.monthTotals[12] = {480, 3 * 3600 + 4 * 60 + 5, 0, 0};
  run.monthTotals[1] = {20, 59, 3, 0};                 // one 1800 fee for three calls
  run.monthTotals[0] = {0, 12345 * 3600, 1, 2};        // both fees; hours wider than 4
  run.monthTotals[5] = {1000000, 0, 4, 4};             // no seconds: no row, no fee
  // The sum of the four charges above, 480 + 20 + 0 + 1000000, before any fee.
  run.grandTotal = 1000500;
}

TEST_F(PrintSummaryTest, FeesAreAddedBeforeAnythingIsPrinted) {
  FillMonths(*run);
  AddFlatRateFees(*run);
  // The screen is still empty: adding the fees prints nothing.
  EXPECT_EQ(Screen(), "");
  EXPECT_EQ(run->monthTotals[0].chargeYen, 1800 + 3600);
  EXPECT_EQ(run->monthTotals[1].chargeYen, 20 + 1800);
  EXPECT_EQ(run->monthTotals[12].chargeYen, 480);
  EXPECT_EQ(run->monthTotals[5].chargeYen, 1000000);
  EXPECT_EQ(run->grandTotal, 1000500 + 1800 + 3600 + 1800);
}

// Month 5 has no row, yet its 1,000,000 is in the total: 1,000,500 and 7,200 of fees make
// 1,007,700. The 12345 hours of month 0 shift its amount one column right.
TEST_F(PrintSummaryTest, MonthsInOrderWithTheirFeesOnce) {
  FillMonths(*run);
  PrintSummary(*run);
  std::string label = std::string(11, ' ');
  EXPECT_EQ(Screen(),
            "\n" +
                label + " 0 月分 （アクセス時間）12345時間  0分  0秒  （金額）    5,400 円\n" +
                label + " 1 月分 （アクセス時間）   0時間  0分 59秒  （金額）    1,820 円\n" +
                label + "12 月分 （アクセス時間）   3時間  4分  5秒  （金額）      480 円\n" +
                Rule() + Total("1,007,700"));
  EXPECT_EQ(run->grandTotal, 1000500 + 1800 + 3600 + 1800);
  EXPECT_EQ(run->monthTotals[5].chargeYen, 1000000);
}

// Row 1 is the empty line printed first, so the month is in row 2, the rule in row 3 and the total
// in row 4. Padding has a colour too: column 12 of row 2 is the space before the 3, and column 70
// of row 4 one of those before the 10.
TEST_F(PrintSummaryTest, ColoursOfTheRowsAndTheTotal) {
  run->monthTotals[3] = {10, 60, 0, 0};
  PrintSummary(*run);
  const ScreenModel& screen = CurrentScreen();
  EXPECT_EQ(screen.At(2, 12).attribute.colour, 6);  // label
  EXPECT_EQ(screen.At(2, 20).attribute.colour, 2);  // access time
  EXPECT_EQ(screen.At(2, 60).attribute.colour, 6);  // amount
  EXPECT_EQ(screen.At(3, 60).attribute.colour, 7);  // rule
  EXPECT_EQ(screen.At(4, 70).attribute.colour, 7);  // total
}

}  // namespace
