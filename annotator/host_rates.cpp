/*
 * Works out in advance what later call lookups need: a price for each host in each of the three
 * time bands, a carrier flag for each host, and the holiday bits of each month. A rate becomes a
 * marker kind, a scale and divisor with a fixed-point reciprocal, or a case left to ComputeCharge.
 */
#include "annotator/host_rates.h"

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
  // Doubling makes the divisor whole: 22.5 gives scale 2 and divisor 45, so 100 seconds come to
  // ceil(200 / 45) = 5 units.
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
    ntt_[i] = IsNttCarrier(entry);
    const bool hasCode = HostCode(entry) != 0.0f;
    for (int band = 0; band < kBands; ++band)
      host.price[band] = PriceOf(hasCode ? SelectTariffAtHour(entry, kBandHours[band]) : kNoRate);
  }
  // A line that matches no host is looked up at kNoHost too, so that row needs a real blank price.
  for (CallPrice& price : hosts_[kNoHost].price) price = PriceOf(kNoRate);
  for (int y = 0; y < kYears; ++y)
    for (int month = 0; month < kMonths; ++month)
      holidays_[y][month] = HolidaysOfMonth(static_cast<int16_t>(kFirstYear + y), static_cast<int16_t>(month));
}

