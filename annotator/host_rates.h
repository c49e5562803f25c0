// Every host's rate in each time band, found once from its entry, and the
// holidays of every month of the years a log names, found once: pricing a
// call then searches nothing and gives SelectTariff's answer. Day band 8..18,
// evening 19..22, night everything else.
#pragma once

#include <cstddef>
#include <cstdint>

#include "annotator/calendar.h"
#include "annotator/tariff.h"
#include "hosttable/host_table.h"

// What a call's rate makes of its charge field.
enum class PriceKind : uint8_t {
  kNone,      // kNoRate: a blank field
  kPlan1800,  // the flat-rate marks instead of a charge
  kPlan3600,
  kPlan3601,
  kUnits,     // a charge from scale, divisor and reciprocal
  kComputed,  // a charge from ComputeCharge
};

// A call's rate, and when it is a whole number of seconds or of half
// seconds, the integers that price it: ComputeCharge(rate, duration) is
// 10 x ceil(scale x duration / divisor), capped (divisor 0: not so).
// `reciprocal` is ceil(2^40 / divisor): the quotient of any n below 2^24 is
// then (n x reciprocal) >> 40, with no division.
struct CallPrice {
  float rate;
  uint32_t scale;
  uint32_t divisor;
  uint64_t reciprocal;
  PriceKind kind;
};

class HostRates {
 public:
  void Build(const HostTable& table);

  // SelectTariff(table, hostIndex, hour, year, month, day) of the table
  // built from.
  float Select(int16_t hostIndex, int16_t hour, int16_t year, int16_t month, int16_t day) const {
    return SelectPrice(hostIndex, hour, Holiday(year, month, day)).rate;
  }
  // The same as a price, `onHoliday` IsHoliday of the call's date. The
  // hours of a log's lines follow no order a branch predictor could learn:
  // the band is found without a branch.
  const CallPrice& SelectPrice(int16_t hostIndex, int16_t hour, bool onHoliday) const {
    static constexpr CallPrice kNoPrice = {kNoRate, 0, 0, 0, PriceKind::kNone};
    if (hostIndex < 0 || hostIndex > kNoHost) return kNoPrice;
    const uint16_t at = static_cast<uint16_t>(hour) < kHourRow ? static_cast<uint16_t>(hour) : kHourRow - 1;
    return PriceOfMatch(static_cast<uint16_t>(hostIndex), static_cast<uint8_t>(at), onHoliday);
  }
  // The same for a host index HostMatcher gives, an entry's or kNoHost,
  // and an hour below kHourRow, such as two digits give: neither needs a
  // test.
  static constexpr size_t kHourRow = 128;
  const CallPrice& PriceOfMatch(uint16_t hostIndex, uint8_t hour, bool onHoliday) const {
    return hosts_[hostIndex].price[kBandOfHour.of[onHoliday][hour & (kHourRow - 1)]];
  }
  // IsHoliday(year, month, day). A log's calls come a day at a time, so the
  // caller may keep the answer for the date.
  bool Holiday(int16_t year, int16_t month, int16_t day) const {
    const unsigned y = static_cast<unsigned>(year - kFirstYear);
    if (y >= kYears || static_cast<uint16_t>(month) >= kMonths || static_cast<uint16_t>(day) >= kMonthBitDays)
      return IsHoliday(year, month, day);
    return (holidays_[y][month] >> day & 1) != 0;
  }

  // IsNttCarrier of entry hostIndex, 0 to 99.
  bool IsNtt(int16_t hostIndex) const { return ntt_[hostIndex]; }

 private:
  enum Band : uint8_t { kDayBand, kEveningBand, kNightBand, kBands };

  // Each hour's band on a working day and on a holiday, when the day band
  // is priced like evenings; from 24 on, that of any other hour.
  struct BandTable {
    uint8_t of[2][kHourRow];
  };
  static constexpr BandTable MakeBandTable() {
    BandTable table{};
    for (size_t hour = 0; hour < kHourRow; ++hour) {
      const Band band = hour >= 8 && hour <= 18 ? kDayBand : hour >= 19 && hour <= 22 ? kEveningBand : kNightBand;
      table.of[0][hour] = band;
      table.of[1][hour] = band == kDayBand ? kEveningBand : band;
    }
    return table;
  }
  static const BandTable kBandOfHour;

  // A host with no code has no price in any band.
  struct Host {
    CallPrice price[kBands];
  };

  Host hosts_[kHostCount + 1];  // and kNoHost's, with no price
  bool ntt_[kHostCount];

  // The holidays of the years a log's two digits give, months 0 to 12, as
  // HolidaysOfMonth has them; other dates ask IsHoliday each time.
  static constexpr int kFirstYear = 1980;
  static constexpr int kYears = 100;
  static constexpr int kMonths = 13;
  static constexpr int kMonthRows = 16;  // a year's row found by a shift
  uint64_t holidays_[kYears][kMonthRows];
};

inline constexpr HostRates::BandTable HostRates::kBandOfHour = HostRates::MakeBandTable();

// ComputeCharge of a price with a divisor, over ten: the charge counts
// tens of yen.
inline uint32_t TensOf(const CallPrice& price, uint32_t duration) {
  constexpr uint64_t kMaxUnits = 99999990 / 10;
  const uint64_t rounded = uint64_t{price.scale} * duration + price.divisor - 1;
  // Below the cap (and 2^24), the quotient, at most `rounded`, is too.
  if (rounded <= kMaxUnits) return static_cast<uint32_t>((rounded * price.reciprocal) >> 40);
  const uint64_t units = rounded / price.divisor;
  return static_cast<uint32_t>(units < kMaxUnits ? units : kMaxUnits);
}

// ComputeCharge of a price with a divisor.
inline int32_t ChargeOf(const CallPrice& price, uint32_t duration) {
  return static_cast<int32_t>(10 * TensOf(price, duration));
}
