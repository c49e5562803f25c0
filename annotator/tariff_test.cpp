/*
 * Checks how a host's seconds code becomes a rate and how a rate becomes a charge. The tariff
 * tests build a zeroed host table in memory, fill the entries they need and compare what
 * SelectTariff returns with exact floats. The charge tests hand ComputeCharge rates and durations
 * directly and hold it either to listed charges or to the definition of a quotient rounded up. The
 * last two tests take SelectTariff and ComputeCharge as the yardstick for HostRates, so a failure
 * in an earlier test is best settled before theirs is read.
 */
#include "annotator/tariff.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "annotator/host_rates.h"
#include "console/sjis.h"

namespace {

struct Date { int16_t year, month, day; };

constexpr Date kTuesday = {1996, 5, 14};
constexpr Date kSunday = {1996, 7, 21};
constexpr Date kSaturday = {1996, 7, 20};
constexpr Date kMondayHoliday = {1996, 1, 15};  // a listed date on a weekday

enum class Carrier { Ntt, NewCarrier };

// The texts are converted once and kept in statics, so the returned reference stays valid for the
// whole run.
const std::string& CarrierText(Carrier carrier) {
  static const std::string ntt = Sjis("ＮＴＴ");
  static const std::string newCarrier = Sjis("新電電");
  return carrier == Carrier::Ntt ? ntt : newCarrier;
}

// The copy has no bound of its own: carrier and its closing NUL must fit in entry.carrier. The two
// codes have the same type, so swapping them compiles; NTT's comes first.
void Fill(HostEntry& entry, const std::string& carrier, float nttSeconds, float newCarrierSeconds) {
  std::strcpy(entry.carrier, carrier.c_str());
  entry.nttSeconds = nttSeconds;
  entry.newCarrierSeconds = newCarrierSeconds;
}

// A table whose entry 0 holds the code in the field of its carrier; the other
// carrier's field holds a code that would give a different rate in any band.
HostTable OneHost(Carrier carrier, float code) {
  HostTable table;
  // Zeroing leaves the entries that are not filled without carrier text and with codes of 0, so a
  // lookup that strays from entry 0 gives no plausible rate.
  std::memset(&table, 0, sizeof table);
  if (carrier == Carrier::Ntt)
    Fill(table.entries[0], CarrierText(carrier), code, 777.0f);
  else
    Fill(table.entries[0], CarrierText(carrier), 777.0f, code);
  return table;
}

// Builds a fresh table for each call, so no case depends on an earlier one. The default date is an
// ordinary weekday; holiday pricing comes into play here only when a case passes another date.
float Rate(Carrier carrier, float code, int16_t hour, Date date = kTuesday) {
  return SelectTariff(OneHost(carrier, code), 0, hour, date.year, date.month, date.day);
}

// Plain ASCII for failure messages, in place of the Shift-JIS text that the entries hold.
const char* Name(Carrier carrier) { return carrier == Carrier::Ntt ? "NTT" : "new carrier"; }

// Runs both steps in a chain: the charge is computed from the rate just returned, not from the
// expected one. For code 22.5 at hour 10 on a Sunday the rate is the evening's 30, and 100 s make
// 3.33 units, so 4 are started and the charge is 40.
TEST(Tariff, WorkedExamples) {
  struct Case {
    Carrier carrier; float code; int16_t hour; Date date; uint32_t duration;
    float rate; int32_t charge;
  };
  const Case cases[] = {
      {Carrier::Ntt, 180.0f, 14, kTuesday, 300, 180.0f, 20},
      {Carrier::Ntt, 22.5f, 10, kTuesday, 45, 22.5f, 20},
      {Carrier::Ntt, 22.5f, 10, kTuesday, 46, 22.5f, 30},
      {Carrier::Ntt, 22.5f, 10, kSunday, 100, 30.0f, 40},
      {Carrier::NewCarrier, 17.0f, 23, kTuesday, 60, 26.0f, 30},
      {Carrier::Ntt, 1800.0f, 20, kTuesday, 300, 180.0f, 20},
      {Carrier::NewCarrier, 36.0f, 20, kTuesday, 50, 45.0f, 20},
      {Carrier::Ntt, 45.0f, 23, kTuesday, 930, 60.0f, 160},
  };
  for (const Case& c : cases) {
    const float rate = Rate(c.carrier, c.code, c.hour, c.date);
    EXPECT_EQ(rate, c.rate) << Name(c.carrier) << " code " << c.code << " hour " << c.hour;
    EXPECT_EQ(ComputeCharge(rate, c.duration), c.charge)
        << Name(c.carrier) << " code " << c.code << " for " << c.duration << " s";
  }
  // At hour 1 the code comes back as its own marker, while the same code at hour 20 in the table
  // above is priced at 180.
  EXPECT_EQ(Rate(Carrier::Ntt, 1800.0f, 1), kFlatRate1800);
}

enum class Band { Day, Evening, Night };

// The edges fix the day band at hours 8 to 18 and the evening band at 19 to 22. Every other hour
// tried is night, including 24, 99 and negative ones, so an hour that no clock shows still gets a
// rate.
TEST(Tariff, HoursFallIntoBands) {
  struct Edge { int16_t hour; Band band; };
  const Edge edges[] = {
      {7, Band::Night},    {8, Band::Day},     {18, Band::Day},   {19, Band::Evening},
      {22, Band::Evening}, {23, Band::Night},  {24, Band::Night}, {99, Band::Night},
      {-1, Band::Night},   {0, Band::Night},   {12, Band::Day},   {-32768, Band::Night},
  };
  struct Row { Carrier carrier; float code, day, evening, night; };
  // The first two rows have three different rates, so they tell each band from the others. The
  // third has one rate for day and evening and shows only the edges of the night.
  const Row rows[] = {
      {Carrier::Ntt, 22.5f, 22.5f, 30.0f, 45.0f},
      {Carrier::NewCarrier, 24.0f, 24.0f, 36.0f, 45.0f},
      {Carrier::Ntt, 180.0f, 180.0f, 180.0f, 240.0f},  // one rate for day and evening
  };
  for (const Row& row : rows) {
    for (const Edge& edge : edges) {
      const float expected = edge.band == Band::Day       ? row.day
                             : edge.band == Band::Evening ? row.evening
                                                          : row.night;
      EXPECT_EQ(Rate(row.carrier, row.code, edge.hour), expected)
          << Name(row.carrier) << " code " << row.code << " hour " << edge.hour;
    }
  }
}

TEST(Tariff, HolidayDayBandIsPricedAsEvening) {
  struct Case { int16_t hour; float ntt22_5, newCarrier18; };
  const Case cases[] = {
      {7, 45.0f, 36.0f},   // night stays night
      {8, 30.0f, 26.0f},
      {13, 30.0f, 26.0f},
      {18, 30.0f, 26.0f},
      {19, 30.0f, 26.0f},  // evening stays evening
      {23, 45.0f, 36.0f},
  };
  // One holiday of each kind: a Sunday, a Saturday and a listed date that falls on a Monday. The
  // last would be priced at the day rate if only the day of the week were looked at.
  for (const Date& holiday : {kSunday, kSaturday, kMondayHoliday}) {
    for (const Case& c : cases) {
      EXPECT_EQ(Rate(Carrier::Ntt, 22.5f, c.hour, holiday), c.ntt22_5)
          << "hour " << c.hour << " on " << holiday.month << "/" << holiday.day;
      EXPECT_EQ(Rate(Carrier::NewCarrier, 18.0f, c.hour, holiday), c.newCarrier18)
          << "hour " << c.hour << " on " << holiday.month << "/" << holiday.day;
    }
  }
  // The weekday after the listed 15 January is an ordinary day.
  EXPECT_EQ(Rate(Carrier::Ntt, 22.5f, 10, Date{1996, 1, 16}), 22.5f);
}

// These codes have the same rate by day and in the evening, so moving a holiday call to the
// evening band must leave the rate as it was. Code 1800, for example, gives 180 in both bands and
// so 180 on a Sunday at noon.
TEST(Tariff, RatesWithoutEveningPriceDoNotChangeOnHolidays) {
  struct Case { Carrier carrier; float code, dayRate; };
  const Case cases[] = {
      {Carrier::Ntt, 180.0f, 180.0f},        {Carrier::Ntt, 90.0f, 90.0f},
      {Carrier::Ntt, 45.0f, 45.0f},          {Carrier::Ntt, 36.0f, 36.0f},
      {Carrier::NewCarrier, 45.0f, 45.0f},   {Carrier::Ntt, 1800.0f, 180.0f},
      {Carrier::Ntt, 3601.0f, 180.0f},       {Carrier::Ntt, 3600.0f, 90.0f},
      {Carrier::NewCarrier, 1800.0f, 180.0f}, {Carrier::NewCarrier, 3601.0f, 180.0f},
      {Carrier::NewCarrier, 3600.0f, 90.0f}, {Carrier::Ntt, 50.0f, 50.0f},
  };
  for (const Case& c : cases) {
    // The first, a middle and the last hour of the day band, the one band that a holiday moves.
    for (int16_t hour : {8, 12, 18}) {
      EXPECT_EQ(Rate(c.carrier, c.code, hour, kSunday), c.dayRate)
          << Name(c.carrier) << " code " << c.code << " hour " << hour;
      EXPECT_EQ(Rate(c.carrier, c.code, hour, kMondayHoliday), c.dayRate)
          << Name(c.carrier) << " code " << c.code << " hour " << hour;
    }
  }
}

// Every code that hostset offers is priced in each band, and held to the
// figures of its screens, by editor/tariff_help_test.cpp; here only codes
// that no screen shows.
struct BandRates { Carrier carrier; float code, day, evening, night; };

// Hours 10, 20 and 2 on a weekday stand for the day, evening and night bands.
void ExpectBandRates(const BandRates& row) {
  const std::string what = std::string(Name(row.carrier)) + " code " + std::to_string(row.code);
  EXPECT_EQ(Rate(row.carrier, row.code, 10), row.day) << what << " by day";
  EXPECT_EQ(Rate(row.carrier, row.code, 20), row.evening) << what << " in the evening";
  EXPECT_EQ(Rate(row.carrier, row.code, 2), row.night) << what << " at night";
}

// A code is looked up among its own carrier's codes; one not found there is itself the rate in
// every band. So 22.5 gives 22.5, 30 and 45 under NTT, but 22.5 by day, evening and night under
// the new carrier.
TEST(Tariff, CodesNoRowNamesAreUsedUnchanged) {
  const BandRates rows[] = {
      {Carrier::Ntt, 50.0f, 50.0f, 50.0f, 50.0f},
      {Carrier::NewCarrier, 50.0f, 50.0f, 50.0f, 50.0f},
      // the other carrier's codes
      {Carrier::Ntt, 24.0f, 24.0f, 24.0f, 24.0f},
      {Carrier::Ntt, 18.0f, 18.0f, 18.0f, 18.0f},
      {Carrier::Ntt, 17.0f, 17.0f, 17.0f, 17.0f},
      {Carrier::NewCarrier, 180.0f, 180.0f, 180.0f, 180.0f},
      {Carrier::NewCarrier, 90.0f, 90.0f, 90.0f, 90.0f},
      {Carrier::NewCarrier, 22.5f, 22.5f, 22.5f, 22.5f},
      {Carrier::NewCarrier, 16.5f, 16.5f, 16.5f, 16.5f},
      {Carrier::NewCarrier, 16.0f, 16.0f, 16.0f, 16.0f},
  };
  for (const BandRates& row : rows) ExpectBandRates(row);
  // The holiday's move to the evening band changes nothing either, since the evening rate of such
  // a code is the code itself.
  EXPECT_EQ(Rate(Carrier::Ntt, 17.0f, 10, kSunday), 17.0f);
}

// By day and in the evening these codes are priced at 180 or 90 seconds; at night the code comes
// back unchanged, as the value that marks the call. Unlike the other codes, they mean the same
// under both carriers.
TEST(Tariff, FlatRateCodesUnderEitherCarrier) {
  for (Carrier carrier : {Carrier::Ntt, Carrier::NewCarrier}) {
    ExpectBandRates({carrier, 1800.0f, 180.0f, 180.0f, kFlatRate1800});
    ExpectBandRates({carrier, 3601.0f, 180.0f, 180.0f, kFlatRate3601});
    ExpectBandRates({carrier, 3600.0f, 90.0f, 90.0f, kFlatRate3600});
    // The hours on either side of the night's edges, and two that no clock shows; those must yield
    // the marker too, not a priced rate.
    for (int16_t hour : {7, 23, 24, -1}) {
      EXPECT_EQ(Rate(carrier, 3601.0f, hour), kFlatRate3601) << Name(carrier) << " hour " << hour;
      EXPECT_EQ(Rate(carrier, 3600.0f, hour), kFlatRate3600) << Name(carrier) << " hour " << hour;
    }
    // Hours 8 and 22 are the first and last outside the night, where the marker must not appear
    // yet or any more.
    EXPECT_EQ(Rate(carrier, 3601.0f, 8), 180.0f) << Name(carrier);
    EXPECT_EQ(Rate(carrier, 3601.0f, 22), 180.0f) << Name(carrier);
    EXPECT_EQ(Rate(carrier, 3600.0f, 8), 90.0f) << Name(carrier);
    EXPECT_EQ(Rate(carrier, 3600.0f, 22), 90.0f) << Name(carrier);
  }
}

TEST(Tariff, CarrierTextChoosesTheField) {
  // At hour 20 the NTT field's 36 gives 36 and the new-carrier field's 18
  // gives 26.
  struct Case { std::string carrier; float rate; };
  // The NTT field is chosen only by an exact match of the text. Empty text, ASCII letters, a
  // trailing space or a cut-off text each lead to the new-carrier field, with no error.
  const Case cases[] = {
      {Sjis("ＮＴＴ"), 36.0f},
      {Sjis("新電電"), 26.0f},
      {"", 26.0f},
      {"NTT", 26.0f},
      {Sjis("ＮＴＴ") + " ", 26.0f},
      {Sjis("ＮＴ"), 26.0f},
  };
  for (const Case& c : cases) {
    HostTable table;
    std::memset(&table, 0, sizeof table);
    Fill(table.entries[0], c.carrier, 36.0f, 18.0f);
    EXPECT_EQ(SelectTariff(table, 0, 20, kTuesday.year, kTuesday.month, kTuesday.day), c.rate)
        << "carrier of " << c.carrier.size() << " bytes";
  }
}

// Each entry has a usable code in the other carrier's field, so falling back to that field would
// show as a rate above 0. The Sunday date also shows that the holiday rule makes no rate out of a
// missing code.
TEST(Tariff, NoCodeForTheCarrierMeansNoCharge) {
  HostTable table;
  std::memset(&table, 0, sizeof table);
  Fill(table.entries[0], CarrierText(Carrier::Ntt), 0.0f, 45.0f);
  Fill(table.entries[1], CarrierText(Carrier::NewCarrier), 180.0f, 0.0f);
  for (int16_t hour : {2, 10, 20}) {
    EXPECT_EQ(SelectTariff(table, 0, hour, kSunday.year, kSunday.month, kSunday.day), kNoRate);
    EXPECT_EQ(SelectTariff(table, 1, hour, kSunday.year, kSunday.month, kSunday.day), kNoRate);
  }
}

// Each entry gets codes made from its index, so the rate tells both which entry and which field
// was read. Index 5 is odd, hence new carrier, and must give 300 + 5 = 305; reading its NTT field
// would give 105.
TEST(Tariff, HostIndexPicksTheEntry) {
  HostTable table;
  std::memset(&table, 0, sizeof table);
  for (int i = 0; i < kHostCount; ++i)
    Fill(table.entries[i], CarrierText(i % 2 == 0 ? Carrier::Ntt : Carrier::NewCarrier),
         static_cast<float>(100 + i), static_cast<float>(300 + i));
  const Date d = kTuesday;
  EXPECT_EQ(SelectTariff(table, 0, 10, d.year, d.month, d.day), 100.0f);
  EXPECT_EQ(SelectTariff(table, 5, 10, d.year, d.month, d.day), 305.0f);
  EXPECT_EQ(SelectTariff(table, 98, 10, d.year, d.month, d.day), 198.0f);
  EXPECT_EQ(SelectTariff(table, 99, 10, d.year, d.month, d.day), 399.0f);
  for (int16_t outside : {kNoHost, -1, 101, 32767})
    EXPECT_EQ(SelectTariff(table, outside, 10, d.year, d.month, d.day), kNoRate) << outside;
}

// Charges --------------------------------------------------------------------

TEST(ComputeCharge, EveryStartedUnitCostsTenYen) {
  struct Case { float rate; uint32_t duration; int32_t charge; };
  // Pairs on either side of a whole multiple: 33 s at 16.5 are exactly 2 units, 34 s start a
  // third. The longest call is also an exact multiple, 21966 x 16.5 = 362439, so a quotient that
  // came out slightly high would add 10 yen.
  const Case cases[] = {
      {16.5f, 33, 20}, {16.5f, 34, 30},   // NTT code 16 by day
      {18.0f, 36, 20}, {18.0f, 37, 30},   // new-carrier code 17 by day
      {60.0f, 0, 0},   {60.0f, 60, 10},   {60.0f, 61, 20}, {60.0f, 1, 10},
      {22.5f, 0, 0},   {22.5f, 45, 20},   {22.5f, 46, 30},
      {16.5f, 362439, 219660},            // the longest loggable call at the smallest rate
      {180.0f, 362439, 20140},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ComputeCharge(c.rate, c.duration), c.charge) << c.duration << " s at " << c.rate;
}

// charge / 10 must be the least u with u x (2R) >= 2D, in integers.
void ExpectCeilingOfHalves(uint32_t doubledRate, uint32_t duration) {
  // Halving a whole number is exact in float at the sizes used here, so the integer checks below
  // speak of the very rate that was passed. For doubledRate 45 and 46 s the charge is 30: 3 x 45 =
  // 135 reaches 92, and 2 x 45 = 90 does not.
  const float rate = static_cast<float>(doubledRate) / 2.0f;
  const int32_t charge = ComputeCharge(rate, duration);
  ASSERT_EQ(charge % 10, 0) << duration << " s at " << rate;
  const uint64_t units = static_cast<uint64_t>(charge) / 10;
  // Widened before doubling, as a duration of 2^31 or more would wrap in 32 bits.
  const uint64_t doubledDuration = 2 * static_cast<uint64_t>(duration);
  ASSERT_GE(units * doubledRate, doubledDuration) << duration << " s at " << rate;
  // With no units, units - 1 would wrap round to a huge unsigned number. The check above already
  // covers this case: 0 units pass only for a duration of 0.
  if (units > 0) {
    ASSERT_LT((units - 1) * doubledRate, doubledDuration) << duration << " s at " << rate;
  }
}

std::vector<uint32_t> SampleDurations(uint32_t doubledRate) {
  std::vector<uint32_t> durations;
  for (uint32_t d = 0; d <= 1000; ++d) durations.push_back(d);
  for (uint32_t d = 1001; d <= 362439; d += 211) durations.push_back(d);
  // Around whole multiples of the rate, where an off-by-one shows.
  for (uint32_t k = 1000; k <= 1010; ++k) {
    // For an odd product the division drops the half: 1001 x 45 / 2 gives 22522, and the true
    // multiple 22522.5 lies between it and the next value pushed. k starts at 1000, so multiple -
    // 1 cannot fall below 0.
    const uint32_t multiple = k * doubledRate / 2;
    durations.insert(durations.end(), {multiple - 1, multiple, multiple + 1});
  }
  // The step of 211 from 1001 does not land on the longest call, so it is added by hand.
  durations.push_back(362439);
  return durations;
}

TEST(ComputeCharge, WholeAndHalfRatesAreExactCeilings) {
  // Covers rates from 0.5 to 400.5 in steps of a half. Even at 0.5 the longest call costs 7248780,
  // well under the cap; a capped charge would fail the helper's ceiling check.
  for (uint32_t doubledRate = 1; doubledRate <= 801; ++doubledRate) {
    for (uint32_t duration : SampleDurations(doubledRate)) {
      ExpectCeilingOfHalves(doubledRate, duration);
      // A fatal assertion leaves only the helper it stands in. Without this check the loops would
      // go on and repeat the failure for the remaining rates and durations.
      if (HasFatalFailure()) return;
    }
  }
}

TEST(ComputeCharge, OddRatesAreExactCeilings) {
  struct Case { float rate; uint32_t duration; int32_t charge; };
  // The value that the float really holds decides, not the decimal written. 0.1f lies a little
  // above 0.1, so 10 units cover 1 s and the charge is 100; 0.7f lies below 0.7, so 10 units fall
  // short of 7 s and an eleventh is charged.
  const Case cases[] = {
      {0.7f, 7, 110},      // 0.7f is a little under 0.7: just over 10 units
      {0.3f, 1, 40},       {0.3f, 3, 100},   {0.1f, 1, 100},   {0.1f, 3, 300},
      {0.5f, 3, 60},       {0.5f, 1, 20},
      {1e-30f, 1, kMaxCharge},
      {std::numeric_limits<float>::denorm_min(), 1, kMaxCharge},
      {70000.0f, 1, 10},   {70000.0f, 70000, 10}, {70000.0f, 70001, 20}, {70000.0f, 140001, 30},
      {65536.0f, 65536, 10}, {65536.0f, 65537, 20}, {65536.0f, 131073, 30},
      {123.25f, 124, 20},  {123.25f, 493, 40}, {123.25f, 494, 50},
      {1e9f, 1, 10},       {1e9f, 362439, 10},   {1e9f, 0, 0},
      {FLT_MAX, 1, 10},    {FLT_MAX, 4294967295u, 10},
      {100.5f, 201, 20},   {100.5f, 202, 30},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ComputeCharge(c.rate, c.duration), c.charge) << c.duration << " s at " << c.rate;

  // Below the cap, u x R and (u - 1) x R are exact in double: 24-bit factors.
  for (float rate : {0.3f, 0.1f, 0.7f, 1.1f, 2.75f, 33.3f, 123.25f, 1000.125f, 70000.0f, 3.0e7f}) {
    for (uint32_t duration = 0; duration <= 362439; duration += 37) {
      const int32_t charge = ComputeCharge(rate, duration);
      ASSERT_EQ(charge % 10, 0) << duration << " s at " << rate;
      // Checked before the ceiling, which a capped charge would not meet. The smallest rate here,
      // 0.1, gives about 36 million for the longest call.
      ASSERT_LT(charge, kMaxCharge) << duration << " s at " << rate;
      // The integer division loses nothing, as the charge was just shown to be a multiple of 10.
      const double units = charge / 10;
      ASSERT_GE(units * rate, static_cast<double>(duration)) << duration << " s at " << rate;
      if (units > 0) {
        ASSERT_LT((units - 1) * rate, static_cast<double>(duration))
            << duration << " s at " << rate;
      }
    }
  }
}

TEST(ComputeCharge, RatesThatPriceNothing) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // NaN compares false with everything, so a guard that only asks whether the rate is 0 or less
  // would let it through. Negative zero equals zero and must cost nothing as well.
  for (float rate : {-45.0f, -0.5f, -1e-30f, -inf, inf, nan, 0.0f, -0.0f}) {
    for (uint32_t duration : {0u, 1u, 362439u, 4294967295u})
      EXPECT_EQ(ComputeCharge(rate, duration), 0) << duration << " s at " << rate;
  }
}

TEST(ComputeCharge, LargeDurationsStayExactUpToTheCap) {
  struct Case { float rate; uint32_t duration; int32_t charge; };
  // The first three rows stand around the cap: 9999999 units cost exactly kMaxCharge, one unit
  // more is held there and one less costs 99999980. In the last row 65535 x 65537 = 4294967295, so
  // the largest duration is an exact multiple and must not be rounded up.
  const Case cases[] = {
      {1.0f, 9999999, kMaxCharge},
      {1.0f, 10000000, kMaxCharge},
      {1.0f, 9999998, 99999980},
      {4.0f, 33554435, 83886090},      // beyond float's whole numbers
      {400.0f, 3999999600u, kMaxCharge},
      {400.0f, 3999999200u, 99999980},
      {22.5f, 224999955, 99999980},    // 2D = 45 x 9999998
      {22.5f, 2147483648u, kMaxCharge},  // 2D does not fit 32 bits
      {16.5f, 4294967295u, kMaxCharge},
      {0.7f, 4294967295u, kMaxCharge},
      {1.0f, 4294967295u, kMaxCharge},
      {65535.0f, 4294967295u, 655370},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ComputeCharge(c.rate, c.duration), c.charge) << c.duration << " s at " << c.rate;
}

// HostRates prices whole and half-second rates with integers of its own:
// they must give ComputeCharge's charge for every code, band and duration.
TEST(ComputeCharge, HostRatesIntegerPricesAgree) {
  // Whole and half-second codes stand beside some that are neither, such as 0.7 and 7.25, and
  // beside the flat-rate codes.
  const float codes[] = {180.0f, 90.0f, 45.0f, 36.0f, 22.5f, 16.5f, 16.0f, 24.0f, 18.0f, 17.0f,
                         1800.0f, 3600.0f, 3601.0f, 1.0f, 0.7f, 7.25f, 400.0f, 65535.0f, 65536.0f, 1e9f};
  std::vector<uint32_t> durations;
  for (uint32_t d = 0; d < 20000; ++d) durations.push_back(d);
  // Where the reciprocal gives way to a division, half-second rates doubled.
  for (uint32_t d = (1u << 23) - 70000; d < (1u << 23) + 100; ++d) durations.push_back(d);
  for (uint32_t d = (1u << 24) - 70000; d < (1u << 24) + 100; ++d) durations.push_back(d);
  for (uint32_t d : {224999955u, 2147483648u, 3999999200u, 4294967295u}) durations.push_back(d);
  // One object is rebuilt for each table, so anything left over from the previous Build would show
  // as a wrong price.
  HostRates rates;
  for (Carrier carrier : {Carrier::Ntt, Carrier::NewCarrier}) {
    for (float code : codes) {
      rates.Build(OneHost(carrier, code));
      // One hour each of the night, day and evening bands.
      for (int16_t hour : {0, 12, 20}) {
        const CallPrice price = rates.SelectPrice(0, hour, false);
        // Prices with a divisor of 0 are left out, so the two charges are compared only where a
        // divisor is given. The comparison uses price.rate itself; whether that rate is the right
        // one is the next test's matter.
        if (price.divisor == 0) continue;
        for (uint32_t d : durations)
          ASSERT_EQ(ChargeOf(price, d), ComputeCharge(price.rate, d)) << Name(carrier) << " code " << code << ", " << d << " s";
      }
    }
  }
}

// HostRates gives SelectTariff's rate by band and holiday from its own
// tables: at every hour, at hours no day has, on holidays of both
// kinds and on dates outside its table of months.
TEST(HostRates, SelectGivesSelectTariffsRate) {
  // Beside ordinary days and holidays come years far to either side, months 13, 0 and -1, and days
  // 0, 62 and 63. The expected value is whatever SelectTariff returns, so this pins agreement even
  // for dates that do not exist.
  const Date dates[] = {kTuesday, kSunday, kSaturday, kMondayHoliday, {1979, 12, 30}, {2080, 1, 6},
                        {1996, 13, 6}, {1996, 0, 1}, {1996, 9, 0}, {1996, 7, 62}, {1996, 7, 63}, {1996, -1, 5}};
  // Every hour two digits give and past the end of HostRates' row of hours.
  std::vector<int16_t> hours = {-32768, -1, 255, 256, 32767};
  for (int16_t hour = 0; hour <= 130; ++hour) hours.push_back(hour);
  HostRates rates;
  for (Carrier carrier : {Carrier::Ntt, Carrier::NewCarrier}) {
    for (float code : {180.0f, 17.0f, 1800.0f}) {
      const HostTable table = OneHost(carrier, code);
      // Build must come before Select, and from the same table that SelectTariff reads, or the two
      // rates would not be comparable.
      rates.Build(table);
      for (const Date& date : dates)
        for (int16_t hour : hours)
          EXPECT_EQ(rates.Select(0, hour, date.year, date.month, date.day),
                    SelectTariff(table, 0, hour, date.year, date.month, date.day))
              << Name(carrier) << " code " << code << " at " << hour << " on " << date.year << "-" << date.month
              << "-" << date.day;
    }
  }
}

}  // namespace

