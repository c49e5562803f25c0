#include "annotator/host_rates.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "annotator/calendar.h"
#include "annotator/tariff.h"

namespace {

CallPrice Priced(float rate, uint32_t scale, uint32_t divisor) {
  const uint64_t reciprocal = ((uint64_t{1} << 40) + divisor - 1) / divisor;
  return {rate, scale, divisor, reciprocal, PriceKind::kUnits};
}

// The divisor only where ComputeCharge's own integer paths apply, and the
// flat-rate markers aside.
CallPrice PriceOf(float rate) {
  if (rate == kNoRate) return {rate, 0, 0, 0, PriceKind::kNone};
  if (rate == kFlatRate1800) return {rate, 0, 0, 0, PriceKind::kPlan1800};
  if (rate == kFlatRate3600) return {rate, 0, 0, 0, PriceKind::kPlan3600};
  if (rate == kFlatRate3601) return {rate, 0, 0, 0, PriceKind::kPlan3601};
  if (rate == 22.5f || rate == 16.5f) return Priced(rate, 2, static_cast<uint32_t>(2.0f * rate));
  if (rate >= 1.0f && rate < 65536.0f && rate == std::trunc(rate)) return Priced(rate, 1, static_cast<uint32_t>(rate));
  return {rate, 0, 0, 0, PriceKind::kComputed};
}

}  // namespace

void HostRates::Build(const HostTable& table) {
  // An hour of each band.
  constexpr int16_t kBandHours[kBands] = {12, 20, 0};
  for (int i = 0; i < kHostCount; ++i) {
    const HostEntry& entry = table.entries[i];
    Host& host = hosts_[i];
    host.ntt = IsNttCarrier(entry);
    const bool hasCode = HostCode(entry) != 0.0f;
    for (int band = 0; band < kBands; ++band)
      host.price[band] = PriceOf(hasCode ? SelectTariffAtHour(entry, kBandHours[band]) : kNoRate);
  }
  hosts_[kNoHost].ntt = false;
  for (CallPrice& price : hosts_[kNoHost].price) price = PriceOf(kNoRate);
  std::fill(&holidays_[0][0], &holidays_[0][0] + kYears * kMonths, uint64_t{0});
  lastDay_ = -1;
  lastYear_ = lastMonth_ = 0;
  lastHoliday_ = false;
}


bool HostRates::Holiday(int16_t year, int16_t month, int16_t day) {
  if (year == lastYear_ && month == lastMonth_ && day == lastDay_) return lastHoliday_;
  lastYear_ = year;
  lastMonth_ = month;
  lastDay_ = day;
  lastHoliday_ = HolidayOfMonthBits(year, month, day);
  return lastHoliday_;
}

bool HostRates::HolidayOfMonthBits(int16_t year, int16_t month, int16_t day) {
  int y = year - kFirstYear;
  if (y < 0 || y >= kYears || month < 0 || month >= kMonths || day < 0 || day >= kDays)
    return IsHoliday(year, month, day);
  std::atomic_ref<uint64_t> bits(holidays_[y][month]);
  uint64_t days = bits.load(std::memory_order_relaxed);
  if (days == 0) {
    days = kMonthKnown;
    for (int16_t d = 0; d < kDays; ++d) {
      if (IsHoliday(year, month, d)) days |= uint64_t{1} << d;
    }
    bits.store(days, std::memory_order_relaxed);
  }
  return (days >> day & 1) != 0;
}

const CallPrice& HostRates::SelectPrice(int16_t hostIndex, int16_t hour, int16_t year, int16_t month,
                                        int16_t day) {
  static constexpr CallPrice kNoPrice = {kNoRate, 0, 0, 0, PriceKind::kNone};
  if (hostIndex < 0 || hostIndex > kNoHost) return kNoPrice;
  const Host& host = hosts_[hostIndex];
  Band band = hour >= 8 && hour <= 18 ? kDayBand : hour >= 19 && hour <= 22 ? kEveningBand : kNightBand;
  // Holidays are priced like evenings all day long.
  if (band == kDayBand && Holiday(year, month, day)) band = kEveningBand;
  return host.price[band];
}
