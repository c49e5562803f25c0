// Every host's rate in each time band, found once from its entry, and the
// holidays of every month of the years a log names, found once: pricing a
// call then searches nothing and gives SelectTariff's answer. Day band 8..18,
// evening 19..22, night everything else.
#pragma once

#include <cstddef>
#include <cstdint>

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
    return SelectPrice(hostIndex, hour, [&] { return Holiday(year, month, day); }).rate;
  }
  // The same as a price; `holiday()` gives IsHoliday of the call's date,
  // asked only for an hour of the day band. A log's calls come a day at a
  // time, so the caller may keep the answer for the date.
  template <class HolidayOfCall>
  const CallPrice& SelectPrice(int16_t hostIndex, int16_t hour, HolidayOfCall holiday) const {
    static constexpr CallPrice kNoPrice = {kNoRate, 0, 0, 0, PriceKind::kNone};
    if (hostIndex < 0 || hostIndex > kNoHost) return kNoPrice;
    size_t band = hour >= 8 && hour <= 18 ? kDayBand : hour >= 19 && hour <= 22 ? kEveningBand : kNightBand;
    // Holidays are priced like evenings all day long.
    if (band == kDayBand && holiday()) band = kEveningBand;
    return hosts_[static_cast<uint16_t>(hostIndex)].price[band];
  }
  // IsHoliday(year, month, day).
  bool Holiday(int16_t year, int16_t month, int16_t day) const;

  // IsNttCarrier of entry hostIndex, 0 to 99.
  bool IsNtt(int16_t hostIndex) const { return ntt_[hostIndex]; }

 private:
  enum Band { kDayBand, kEveningBand, kNightBand, kBands };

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
  uint64_t holidays_[kYears][kMonths];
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
