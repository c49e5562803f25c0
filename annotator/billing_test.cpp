/*
 * Tests how a call gets its billing month and how its charge, seconds and plan use are added to
 * that month's totals. The call tests fill a run by hand and set its line, then go through one of
 * two helpers that pass the run's fields to the billing functions. The two stages are tested
 * apart: the adding tests set the month directly instead of billing the call first.
 */
#include "annotator/billing.h"

#include <gtest/gtest.h>

#include "annotator/run_fixture.h"

namespace {

struct Call {
  const char* carrier;
  int16_t closingDay;
  int16_t month, day;
  int32_t charge;
  int16_t billedMonth;
};

// The call the run holds, billed and added up as the line path does it.
void AssignBillingMonth(RatemarkRun& run) {
  // The result replaces callMonth, so billing the same run twice could shift the month twice.
  run.callMonth = BillingMonth(run, run.hostIndex, run.callCharge, FindPlanMarks(run.lineBuffer, run.lineLength),
                               run.callMonth, run.callDay);
}

void AccumulateCall(RatemarkRun& run) {
  AddCall(run.monthTotals, run.callMonth, run.callCharge, run.callDuration,
          FindPlanMarks(run.lineBuffer, run.lineLength));
}

// With closing day 20, a charged ＮＴＴ call is billed a month later than a 新電電 one: 20 April gives
// May against April, 21 April gives June against May. With closing day 5 or 15 ＮＴＴ has no such
// extra month. 28 December with closing day 25 moves two months, 14, which wraps to 2.
TEST(BillingMonth, ShiftsByTheCarriersClosingDay) {
  const Call cases[] = {
      {"ＮＴＴ", 20, 4, 20, 10, 5},  {"ＮＴＴ", 20, 4, 21, 10, 6},
      {"ＮＴＴ", 31, 4, 1, 10, 5},   {"ＮＴＴ", 31, 4, 31, 10, 5},
      {"ＮＴＴ", 5, 4, 5, 10, 4},    {"ＮＴＴ", 5, 4, 6, 10, 5},
      {"ＮＴＴ", 15, 4, 16, 10, 5},  {"ＮＴＴ", 25, 12, 28, 10, 2},
      {"ＮＴＴ", 0, 4, 30, 10, 4},   {"ＮＴＴ", 7, 4, 30, 10, 4},
      {"新電電", 0, 4, 30, 10, 4},   {"新電電", 20, 4, 20, 10, 4},
      {"新電電", 20, 4, 21, 10, 5},  {"", 20, 12, 21, 10, 1},
      {"新電電", 0, 13, 5, 10, 1},    // the wrap applies even when nothing is added
      {"ＮＴＴ", 31, 4, 30, 0, 4},   // no charge, no marker: stays
  };
  for (const Call& c : cases) {
    auto run = MakeRun({{"HOST", c.carrier, 0, 0}}, c.closingDay, c.closingDay);
    run->hostIndex = 0;
    run->callMonth = c.month;
    run->callDay = c.day;
    run->callCharge = c.charge;
    SetLine(*run, "HOST line");
    AssignBillingMonth(*run);
    EXPECT_EQ(run->callMonth, c.billedMonth) << c.carrier << " closing " << c.closingDay << " on "
                                             << c.month << "/" << c.day;
  }
}

TEST(BillingMonth, AFlatRateMarkBillsACallOfNoCharge) {
  auto run = MakeRun({{"HOST", "ＮＴＴ", 1800, 0}}, 20);
  run->hostIndex = 0;
  run->callMonth = 7;
  run->callDay = 25;
  run->callCharge = 0;
  SetLine(*run, "HOST " + Sjis(" ﾃﾚﾎ1800") + "\\");
  AssignBillingMonth(*run);
  // Day 25 is past closing day 20, and ＮＴＴ adds a further month: 7 + 2. Without the mark, a call
  // of no charge would stay in month 7.
  EXPECT_EQ(run->callMonth, 9);
}

TEST(BillingMonth, ALineOfNoHostStaysInItsMonth) {
  // Month 13 too: the wrap into January is a billed call's.
  for (int16_t month : {7, 13}) {
    auto run = MakeRun({{"HOST", "ＮＴＴ", 180, 0}}, 31);
    run->hostIndex = kNoHost;
    run->callMonth = month;
    run->callDay = 25;
    run->callCharge = 120;
    SetLine(*run, "other line      120\\");
    AssignBillingMonth(*run);
    EXPECT_EQ(run->callMonth, month);
  }
}

TEST(AddCall, AddsChargeSecondsAndPlanUseToTheMonth) {
  auto run = MakeRun({});
  struct Line { const char* field; int16_t month; int32_t charge; uint32_t seconds; };
  // All lines go into one run, so slots add up: July gets 100 + 200 + 300 seconds, and slot 0 gets
  // 20 + 10 + 10 yen from months 0, 99 and -3.
  const Line lines[] = {
      {" ﾃﾚﾎ1800", 7, 0, 100},   {" ﾃﾚﾎｰﾀﾞｲ", 7, 0, 200}, {" ﾃﾚﾎ3600", 7, 0, 300},
      {" ﾃﾚﾎ360A", 8, 0, 400},   {"      30", 8, 30, 50},  {"      20", 0, 20, 5},
      {"      10", 99, 10, 7},    {"      10", -3, 10, 9},  // damaged months: slot 0
  };
  for (const Line& l : lines) {
    SetLine(*run, "HOST 96/07/01" + Sjis(l.field) + "\\");
    run->callMonth = l.month;
    run->callCharge = l.charge;
    run->callDuration = l.seconds;
    AccumulateCall(*run);
  }
  const MonthTotal& july = run->monthTotals[7];
  EXPECT_EQ(july.chargeYen, 0);
  EXPECT_EQ(july.accessSeconds, 600u);
  EXPECT_EQ(july.plan1800Calls, 2);
  EXPECT_EQ(july.plan3600Calls, 1);
  const MonthTotal& august = run->monthTotals[8];
  EXPECT_EQ(august.chargeYen, 30);
  EXPECT_EQ(august.accessSeconds, 450u);
  EXPECT_EQ(august.plan1800Calls, 0);
  EXPECT_EQ(august.plan3600Calls, 1);
  EXPECT_EQ(run->monthTotals[0].chargeYen, 40);
  EXPECT_EQ(run->monthTotals[0].accessSeconds, 21u);
}

TEST(AddCall, MarksWithoutTheYenSignAreNotPlanCalls) {
  auto run = MakeRun({});
  SetLine(*run, "HOST " + Sjis("ﾃﾚﾎ1800 ﾃﾚﾎ3600"));
  run->callMonth = 3;
  AccumulateCall(*run);
  EXPECT_EQ(run->monthTotals[3].plan1800Calls, 0);
  EXPECT_EQ(run->monthTotals[3].plan3600Calls, 0);
}

TEST(ClearMonthTotals, ZeroesEverySlot) {
  auto run = MakeRun({});
  // Every field starts nonzero, so one left uncleared in any slot fails the test.
  for (MonthTotal& total : run->monthTotals) total = {5, 6, 7, 8};
  ClearMonthTotals(*run);
  for (const MonthTotal& total : run->monthTotals) {
    EXPECT_EQ(total.chargeYen, 0);
    EXPECT_EQ(total.accessSeconds, 0u);
    EXPECT_EQ(total.plan1800Calls, 0);
    EXPECT_EQ(total.plan3600Calls, 0);
  }
}

}  // namespace
