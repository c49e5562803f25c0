// Weekday and holiday calendar: the weekday of the first of a month by a
// congruence over the Gregorian calendar, and the holiday rule that turns a
// day-band call into an evening-band one. Months count 1..12, days from 1;
// weekday numbers run 0 Sunday .. 6 Saturday. Every value is a 16-bit signed
// integer and every intermediate step wraps as 16-bit arithmetic does, so
// out-of-range months and days still give a result.
#pragma once

#include <cstdint>

// Remainder of a / b in 0..b-1, for b > 0.
int16_t FloorMod(int16_t a, int16_t b);

// Weekday number (0 Sunday .. 6 Saturday) of the first day of the month.
// Valid for any positive year.
int16_t FirstWeekdayOfMonth(int16_t year, int16_t month);

// Whether the date is a Saturday, a Sunday or a date of the fixed holiday
// table. The table is the same every year and has no substitute days off.
bool IsHoliday(int16_t year, int16_t month, int16_t day);

// The days 0 to kMonthBitDays - 1 of the month for which IsHoliday holds, as
// bit d for day d: one weekday and two table lookups.
inline constexpr int kMonthBitDays = 63;
uint64_t HolidaysOfMonth(int16_t year, int16_t month);
