// Tariff tables by carrier, the time bands and the charge arithmetic. Hours
// are whole numbers from the log line: day band 8..18, evening 19..22, night
// everything else, out-of-range values included.
#include "annotator/tariff.h"

#include <cmath>
#include <span>

#include "annotator/calendar.h"

namespace {

// One row of a carrier's tariff: the stored seconds code and the seconds per
// 10 yen it gives in each band.
struct TariffRow {
  float code;
  float day;
  float evening;
  float night;
};

// Known to both carriers' fields. Outside the night band a flat-rate call is
// an ordinary local (or 20 km) call; in the night band the code stays as the
// plan's marker.
constexpr TariffRow kFlatRateRows[] = {
    // code   day   evening  night
    {1800.0f, 180.0f, 180.0f, kFlatRate1800},
    {3601.0f, 180.0f, 180.0f, kFlatRate3601},
    {3600.0f, 90.0f, 90.0f, kFlatRate3600},
};

// hostset shows these figures in fixed texts (help screen, legend, choice
// labels); editor/tariff_help_test.cpp reads them back against this table.
constexpr TariffRow kNttRows[] = {
    // code  day    evening  night
    {180.0f, 180.0f, 180.0f, 240.0f},  // local
    {90.0f, 90.0f, 90.0f, 120.0f},     // up to 20 km
    {45.0f, 45.0f, 45.0f, 60.0f},      // 21 to 30 km
    {36.0f, 36.0f, 36.0f, 60.0f},      // 31 to 60 km
    {22.5f, 22.5f, 30.0f, 45.0f},      // 61 to 100 km
    {16.5f, 16.5f, 22.5f, 30.0f},      // 101 to 160 km
    {16.0f, 16.5f, 18.0f, 22.5f},      // 161 km and over, shown as 16.5
};

constexpr TariffRow kNewCarrierRows[] = {
    // code day    evening  night
    {45.0f, 45.0f, 45.0f, 60.0f},  // up to 30 km
    {36.0f, 36.0f, 45.0f, 60.0f},  // 31 to 60 km
    {24.0f, 24.0f, 36.0f, 45.0f},  // 61 to 100 km
    {18.0f, 18.0f, 26.0f, 36.0f},  // 101 to 170 km
    {17.0f, 18.0f, 20.0f, 26.0f},  // 171 km and over, shown as 18
};

bool InEveningBand(int16_t hour) { return hour > 18 && hour < 23; }
bool InDayOrEveningBand(int16_t hour) { return hour >= 8 && hour <= 22; }

float RateOfBand(const TariffRow& row, int16_t hour) {
  // A row with one rate for day and evening only tells the night apart.
  if (row.evening != row.day && InEveningBand(hour)) return row.evening;
  if (InDayOrEveningBand(hour)) return row.day;
  return row.night;
}

const TariffRow* FindRow(std::span<const TariffRow> rows, float code) {
  for (const TariffRow& row : rows) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

// Wide enough for any duration shifted by a float's exponent.
__extension__ typedef unsigned __int128 Wide;

constexpr uint64_t kMaxUnits = kMaxCharge / 10;

uint64_t CeilDiv(uint64_t n, uint64_t d) {
  // A 32-bit division is much the quicker, and every logged duration fits.
  if (n <= UINT32_MAX && d <= UINT32_MAX) {
    uint32_t n32 = static_cast<uint32_t>(n), d32 = static_cast<uint32_t>(d);
    return n32 / d32 + (n32 % d32 != 0 ? 1 : 0);
  }
  return n / d + (n % d != 0 ? 1 : 0);
}

// Started units for a rate that neither integer path handles. A float is
// mantissa x 2^exponent with a whole mantissa below 2^24, so D / R is
// D x 2^-exponent / mantissa, a ratio of integers. Results above kMaxUnits
// are only known to be above it.
uint64_t ExactUnits(float rate, uint32_t duration) {
  int exponent = 0;
  const float fraction = std::frexp(rate, &exponent);
  const uint64_t mantissa = static_cast<uint64_t>(std::ldexp(fraction, 24));
  exponent -= 24;
  if (exponent >= 0) {
    // A rate of 2^62 seconds or more: any call is one started unit.
    if (exponent >= 39) return 1;
    return CeilDiv(duration, mantissa << exponent);
  }
  const int shift = -exponent;
  // A rate below 2^-72 seconds: even one second is far beyond the cap.
  if (shift > 95) return kMaxUnits + 1;
  const Wide numerator = static_cast<Wide>(duration) << shift;
  const Wide units = numerator / mantissa + (numerator % mantissa != 0 ? 1 : 0);
  return units > kMaxUnits ? kMaxUnits + 1 : static_cast<uint64_t>(units);
}

bool IsWholeRate(float rate) {
  // The 16-bit integer part must be the rate itself.
  return rate >= 1.0f && rate < 65536.0f && rate == std::trunc(rate);
}

}  // namespace

float SelectTariff(const HostTable& table, int16_t hostIndex, int16_t hour, int16_t year,
                   int16_t month, int16_t day) {
  if (hostIndex < 0 || hostIndex >= kHostCount) return kNoRate;
  const HostEntry& host = table.entries[hostIndex];
  if (HostCode(host) == 0.0f) return kNoRate;
  // Holidays are priced like evenings all day long.
  if (hour > 7 && hour < 19 && IsHoliday(year, month, day)) hour = 19;
  return SelectTariffAtHour(host, hour);
}

float HostCode(const HostEntry& host) {
  return IsNttCarrier(host) ? host.nttSeconds : host.newCarrierSeconds;
}

float SelectTariffAtHour(const HostEntry& host, int16_t hour) {
  const bool ntt = IsNttCarrier(host);
  const float code = HostCode(host);
  if (code == 0.0f) return kNoRate;
  if (const TariffRow* row = FindRow(kFlatRateRows, code)) return RateOfBand(*row, hour);
  if (ntt) {
    if (const TariffRow* row = FindRow(kNttRows, code)) return RateOfBand(*row, hour);
  } else {
    if (const TariffRow* row = FindRow(kNewCarrierRows, code)) return RateOfBand(*row, hour);
  }
  // A code no row names, the other carrier's codes included, is the rate.
  return code;
}

int32_t ComputeCharge(float callRate, uint32_t callDuration) {
  if (callDuration == 0 || !(callRate > 0.0f) || std::isinf(callRate)) return 0;

  uint64_t units = 0;
  if (callRate == 22.5f || callRate == 16.5f) {
    // Doubled values keep the half seconds in integers.
    const uint64_t doubledDuration = 2 * static_cast<uint64_t>(callDuration);
    const auto doubledRate = static_cast<uint16_t>(2.0f * callRate);
    units = CeilDiv(doubledDuration, doubledRate);
  } else if (IsWholeRate(callRate)) {
    units = CeilDiv(callDuration, static_cast<uint16_t>(callRate));
  } else {
    units = ExactUnits(callRate, callDuration);
  }
  if (units > kMaxUnits) units = kMaxUnits;
  return static_cast<int32_t>(10 * units);
}
