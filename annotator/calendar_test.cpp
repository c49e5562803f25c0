#include "annotator/calendar.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::sys_days;
using std::chrono::weekday;
using std::chrono::year;
using std::chrono::year_month_day;

int WeekdayByChrono(int y, int m, int d) {
  return static_cast<int>(weekday(sys_days(year(y) / month(m) / day(d))).c_encoding());
}

TEST(FloorMod, RemainderIsNeverNegative) {
  struct Case { int16_t a, b, expected; };
  const Case cases[] = {
      {-2, 12, 10},   {-1, 7, 6},    {0, 7, 0},        {14, 7, 0},
      {-14, 7, 0},    {-400, 400, 0}, {13, 12, 1},     {6, 7, 6},
      {-7, 5, 3},     {5, 1, 0},     {-32768, 7, 6},   {32767, 400, 367},
      {-32768, 400, 32},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FloorMod(c.a, c.b), c.expected) << c.a << " mod " << c.b;
}

TEST(FirstWeekdayOfMonth, WorkedDates) {
  struct Case { int16_t year, month, weekday; };
  const Case cases[] = {
      {2000, 3, 3},  // year divisible by 400: Wednesday
      {1996, 1, 1},  // January counts in the previous year
      {1996, 7, 1},
      {1900, 3, 4},
      {1900, 2, 4},  // 1900 has no 29 February
      {2000, 2, 2},  // 2000 has one
      {2000, 1, 6},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FirstWeekdayOfMonth(c.year, c.month), c.weekday) << c.year << "-" << c.month;
}

TEST(FirstWeekdayOfMonth, AgreesWithGregorianCalendar1900To2099) {
  for (int y = 1900; y <= 2099; ++y) {
    for (int m = 1; m <= 12; ++m) {
      ASSERT_EQ(FirstWeekdayOfMonth(static_cast<int16_t>(y), static_cast<int16_t>(m)),
                WeekdayByChrono(y, m, 1))
          << y << "-" << m;
    }
  }
}

TEST(FirstWeekdayOfMonth, AgreesWithGregorianCalendarForEveryPositiveYear) {
  for (int y = 1; y <= 32767; ++y) {
    for (int m = 1; m <= 12; ++m) {
      ASSERT_EQ(FirstWeekdayOfMonth(static_cast<int16_t>(y), static_cast<int16_t>(m)),
                WeekdayByChrono(y, m, 1))
          << y << "-" << m;
    }
  }
}

TEST(FirstWeekdayOfMonth, OutOfRangeMonthsFollowTheCongruence) {
  // Month 13 counts like January, 15 like March, 0 like December, and 16-bit
  // wrap-around makes month -32768 count like August.
  EXPECT_EQ(FirstWeekdayOfMonth(1996, 13), WeekdayByChrono(1996, 1, 1));
  EXPECT_EQ(FirstWeekdayOfMonth(1996, 0), WeekdayByChrono(1996, 12, 1));
  EXPECT_EQ(FirstWeekdayOfMonth(1996, 15), WeekdayByChrono(1996, 3, 1));
  EXPECT_EQ(FirstWeekdayOfMonth(1996, -32768), WeekdayByChrono(1996, 8, 1));
}

struct MonthDay { int month, day; };

// The holidays kept every year, by the calendar of the time.
constexpr MonthDay kExpectedFixedHolidays[] = {
    {1, 1},   {1, 2}, {1, 3},  // New Year
    {1, 15},                   // Coming of Age Day
    {2, 11},                   // National Foundation Day
    {3, 20},                   // Vernal Equinox, fixed
    {4, 29},                   // Greenery Day
    {5, 3},   {5, 4}, {5, 5},  // Golden Week
    {7, 20},                   // Marine Day
    {9, 15},                   // Day for the Aged (Keirō no Hi)
    {9, 23},                   // Autumnal Equinox, fixed
    {10, 10},                  // Health and Sports Day
    {11, 3},                   // Culture Day
    {11, 23},                  // Labour Thanksgiving Day
    {12, 23},                  // Emperor's Birthday
};

bool IsExpectedFixedHoliday(int m, int d) {
  for (const MonthDay& h : kExpectedFixedHolidays)
    if (h.month == m && h.day == d) return true;
  return false;
}

TEST(IsHoliday, WeekendsAndFixedDatesOfEveryDay1900To2099) {
  const sys_days first = year(1900) / 1 / 1;
  const sys_days last = year(2099) / 12 / 31;
  for (sys_days date = first; date <= last; date += std::chrono::days(1)) {
    const year_month_day ymd(date);
    const int y = static_cast<int>(ymd.year());
    const int m = static_cast<int>(static_cast<unsigned>(ymd.month()));
    const int d = static_cast<int>(static_cast<unsigned>(ymd.day()));
    const unsigned w = weekday(date).c_encoding();
    const bool expected = w == 0 || w == 6 || IsExpectedFixedHoliday(m, d);
    ASSERT_EQ(IsHoliday(static_cast<int16_t>(y), static_cast<int16_t>(m), static_cast<int16_t>(d)),
              expected)
        << y << "-" << m << "-" << d;
  }
}

TEST(IsHoliday, NamedDates) {
  struct Case { int16_t year, month, day; bool holiday; const char* why; };
  const Case cases[] = {
      {1996, 7, 20, true, "Saturday and listed"},
      {1996, 7, 21, true, "Sunday"},
      {1996, 7, 22, false, "Monday"},
      {1996, 2, 11, true, "listed date on a Sunday"},
      {1996, 2, 12, false, "no day off after a Sunday holiday"},
      {1996, 9, 15, true, "Sunday and listed"},
      {1996, 9, 23, true, "listed Monday"},
      {1996, 11, 4, false, "Monday after the listed 3 November"},
      {1996, 1, 15, true, "listed Monday"},
      {2003, 3, 20, true, "equinox stays on the 20th"},
      {2003, 3, 21, false, "the real equinox of 2003 is not kept"},
      {2001, 9, 24, false, "a real substitute day is not kept"},
      {1996, 6, 12, false, "June weekday"},
      {1996, 8, 15, false, "August weekday"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsHoliday(c.year, c.month, c.day), c.holiday)
        << c.year << "-" << c.month << "-" << c.day << ": " << c.why;
}

TEST(IsHoliday, DayZeroIsTheDayBeforeTheFirst) {
  EXPECT_TRUE(IsHoliday(1996, 9, 0));    // 1 September 1996 is a Sunday
  EXPECT_TRUE(IsHoliday(1996, 7, 0));    // 1 July 1996 is a Monday
  EXPECT_FALSE(IsHoliday(1996, 10, 0));  // 1 October 1996 is a Tuesday
}

TEST(IsHoliday, UnknownMonthsKeepOnlyTheWeekendRule) {
  // Month 13 of 1996 counts from 1 January 1996, a Monday: day 1 is no New
  // Year holiday here, day 6 is a Saturday.
  EXPECT_FALSE(IsHoliday(1996, 13, 1));
  EXPECT_TRUE(IsHoliday(1996, 1, 1));
  EXPECT_TRUE(IsHoliday(1996, 13, 6));
  // Month 0 counts from 1 December 1996, a Sunday: day 23 is a Monday.
  EXPECT_FALSE(IsHoliday(1996, 0, 23));
  EXPECT_TRUE(IsHoliday(1996, 12, 23));
}

TEST(HolidaysOfMonth, EachBitIsIsHolidayOfItsDay) {
  // The years a log's two digits give and more, the months a day table
  // covers, and days past any month's end.
  for (int y = 1900; y <= 2099; ++y) {
    for (int m = 0; m <= 13; ++m) {
      const uint64_t days = HolidaysOfMonth(static_cast<int16_t>(y), static_cast<int16_t>(m));
      for (int d = 0; d < kMonthBitDays; ++d)
        ASSERT_EQ((days >> d & 1) != 0,
                  IsHoliday(static_cast<int16_t>(y), static_cast<int16_t>(m), static_cast<int16_t>(d)))
            << y << "-" << m << "-" << d;
      ASSERT_EQ(days >> kMonthBitDays, 0u) << y << "-" << m;
    }
  }
}

}  // namespace

