// Every host's rate in each time band, found once from its entry, and the
// holidays of each month a log names, found once per month: pricing a call
// then searches nothing and gives SelectTariff's answer. Day band 8..18,
// evening 19..22, night everything else.
#pragma once

#include <cstdint>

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
  float Select(int16_t hostIndex, int16_t hour, int16_t year, int16_t month, int16_t day) {
    return SelectPrice(hostIndex, hour, year, month, day).rate;
  }
  const CallPrice& SelectPrice(int16_t hostIndex, int16_t hour, int16_t year, int16_t month, int16_t day);

  // IsNttCarrier of entry hostIndex, 0 to 99.
  bool IsNtt(int16_t hostIndex) const { return hosts_[hostIndex].ntt; }

 private:
  enum Band { kDayBand, kEveningBand, kNightBand, kBands };

  // A host with no code has no price in any band.
  struct Host {
    bool ntt;
    CallPrice price[kBands];
  };

  bool Holiday(int16_t year, int16_t month, int16_t day);
  bool HolidayOfMonthBits(int16_t year, int16_t month, int16_t day);

  Host hosts_[kHostCount + 1];  // and kNoHost's, with no price

  // Years a log's two digits give, months 0 to 12 and days 0 to 62; other
  // dates ask IsHoliday each time. A month's bits are found the first time
  // they are needed.
  static constexpr int kFirstYear = 1980;
  static constexpr int kYears = 100;
  static constexpr int kMonths = 13;
  static constexpr int kDays = 63;
  static constexpr uint64_t kMonthKnown = uint64_t{1} << kDays;
  uint64_t holidays_[kYears][kMonths];  // bit d: day d is a holiday; 0 until known
  // The last date asked about: a log's calls come a day at a time.
  int16_t lastYear_ = 0, lastMonth_ = 0, lastDay_ = -1;
  bool lastHoliday_ = false;
};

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
