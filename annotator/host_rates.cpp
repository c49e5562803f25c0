#include "annotator/host_rates.h"

#include <algorithm>
#include <atomic>

#include "annotator/calendar.h"
#include "annotator/tariff.h"

void HostRates::Build(const HostTable& table) {
  // An hour of each band.
  constexpr int16_t kBandHours[kBands] = {12, 20, 0};
  for (int i = 0; i < kHostCount; ++i) {
    const HostEntry& entry = table.entries[i];
    Host& host = hosts_[i];
    host.ntt = IsNttCarrier(entry);
    host.hasCode = HostCode(entry) != 0.0f;
    for (int band = 0; band < kBands; ++band) host.rate[band] = SelectTariffAtHour(entry, kBandHours[band]);
  }
  std::fill(&holidays_[0][0], &holidays_[0][0] + kYears * kMonths, uint64_t{0});
}

bool HostRates::Holiday(int16_t year, int16_t month, int16_t day) {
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

float HostRates::Select(int16_t hostIndex, int16_t hour, int16_t year, int16_t month, int16_t day) {
  if (hostIndex < 0 || hostIndex >= kHostCount) return kNoRate;
  const Host& host = hosts_[hostIndex];
  if (!host.hasCode) return kNoRate;
  Band band = hour >= 8 && hour <= 18 ? kDayBand : hour >= 19 && hour <= 22 ? kEveningBand : kNightBand;
  // Holidays are priced like evenings all day long.
  if (band == kDayBand && Holiday(year, month, day)) band = kEveningBand;
  return host.rate[band];
}
