// Tariff selection and charge computation: which seconds per 10 yen a call
// gets from its host's seconds code, carrier, hour and holiday, and what the
// call then costs. The hour is the number of the log line's byte columns 31
// to 32 (read by the caller); the date is a full year, month 1..12, day from 1.
#pragma once

#include <cstdint>

#include "hosttable/host_table.h"

// callRate of a call that gets no charge: no host, or no code chosen.
inline constexpr float kNoRate = 0.0f;

// callRate of a night-band call under a flat-rate plan (ﾃﾚﾎｰﾀﾞｲ): the call is
// covered by the monthly fee and marked instead of priced.
inline constexpr float kFlatRate1800 = 1800.0f;
inline constexpr float kFlatRate3600 = 3600.0f;
inline constexpr float kFlatRate3601 = 3601.0f;  // marked "ﾃﾚﾎ360A"

// The largest charge: the most that the 8-digit charge field can hold.
inline constexpr int32_t kMaxCharge = 99999990;

// Seconds per 10 yen for a call from its host's entry, the hour of the call
// and its date; kNoRate for hostIndex kNoHost (or any index outside the
// table) and for a host without a code for its carrier. A day-band call on
// a holiday is priced in the evening band.
float SelectTariff(const HostTable& table, int16_t hostIndex, int16_t hour, int16_t year,
                   int16_t month, int16_t day);

// The seconds code of the host's carrier.
float HostCode(const HostEntry& host);

// SelectTariff for a host with a code, holidays aside: the rate of the
// hour's band. It depends on the band of the hour alone.
float SelectTariffAtHour(const HostEntry& host, int16_t hour);

// 10 yen for every started callRate seconds of callDuration, exactly, capped
// at kMaxCharge. A rate that is not positive (or +inf, or NaN) costs 0.
int32_t ComputeCharge(float callRate, uint32_t callDuration);
