// Weekday congruence and the fixed holiday table. Months 1..12, days from 1,
// weekday 0 Sunday; all arithmetic is 16-bit signed, truncating division.
#include "annotator/calendar.h"

namespace {

// Narrowing back to 16 bits after each step keeps the old machine's
// wrap-around for values far outside the calendar.
constexpr int16_t W16(int value) { return static_cast<int16_t>(value); }

struct FixedHoliday {
  int16_t month;
  int16_t day;
};

// The same dates every year; the equinoxes are fixed at 20 March and
// 23 September.
constexpr FixedHoliday kFixedHolidays[] = {
    {1, 1}, {1, 2}, {1, 3}, {1, 15},
    {2, 11},
    {3, 20},
    {4, 29},
    {5, 3}, {5, 4}, {5, 5},
    {7, 20},
    {9, 15}, {9, 23},
    {10, 10},
    {11, 3}, {11, 23},
    {12, 23},
};

bool IsFixedHoliday(int16_t month, int16_t day) {
  for (const FixedHoliday& holiday : kFixedHolidays) {
    if (holiday.month == month && holiday.day == day) return true;
  }
  return false;
}

// Bit d of entry w: day d falls on a Saturday or a Sunday when the first
// is weekday w, by IsHoliday's weekday rule.
constexpr auto kWeekendDays = [] {
  struct { uint64_t days[7]; } table{};
  for (int w = 0; w < 7; ++w)
    for (int d = 0; d < kMonthBitDays; ++d)
      if ((d + w) % 7 <= 1) table.days[w] |= uint64_t{1} << d;
  return table;
}();

// Bit d of entry m: day d of month m stands in the fixed table.
constexpr auto kFixedHolidayDays = [] {
  struct { uint64_t days[13]; } table{};
  for (const FixedHoliday& holiday : kFixedHolidays) table.days[holiday.month] |= uint64_t{1} << holiday.day;
  return table;
}();

}  // namespace

int16_t FloorMod(int16_t a, int16_t b) {
  int16_t r = W16(a - W16(a / b) * b);
  if (r < 0) r = W16(r + b);
  return r;
}

int16_t FirstWeekdayOfMonth(int16_t year, int16_t month) {
  // Counting from March puts the leap day at the end of the counted year.
  const int16_t m = FloorMod(W16(month - 3), 12);
  if (m > 9) year = W16(year - 1);
  const int16_t y = FloorMod(year, 400);
  const int16_t a = W16(y + y / 4 - y / 100);
  // Months fall in blocks of five (153 days, 13 modulo 7); the q terms give
  // the month starts within a block modulo 7.
  const int16_t q = FloorMod(m, 5);
  const int16_t k = W16(m / 5);
  const int16_t b = W16(13 * k + 5 * (q / 2) + 3 * FloorMod(q, 2));
  // 3 makes 1 March of a year divisible by 400 a Wednesday.
  return FloorMod(W16(a + b + 3), 7);
}

bool IsHoliday(int16_t year, int16_t month, int16_t day) {
  const int16_t w = FirstWeekdayOfMonth(year, month);
  // Weekday plus one, modulo 7: 0 is a Saturday, 1 a Sunday.
  const int16_t s = W16(W16(day + w) % 7);
  return s == 0 || s == 1 || IsFixedHoliday(month, day);
}

uint64_t HolidaysOfMonth(int16_t year, int16_t month) {
  const uint64_t fixed = month >= 1 && month <= 12 ? kFixedHolidayDays.days[month] : 0;
  return kWeekendDays.days[FirstWeekdayOfMonth(year, month)] | fixed;
}
