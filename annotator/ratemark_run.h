// The state of one ratemark run, program-wide and of fixed size, as the
// old design had it: first what is set before the first line is read and
// stays, then what the run changes line by line and adds up. Byte columns
// of a log line count from 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "annotator/host_matcher.h"
#include "annotator/host_rates.h"
#include "hosttable/host_table.h"

inline constexpr int kMonthSlots = 13;  // 0 collects month 0 and damaged months
inline constexpr size_t kLineLimit = 79;  // bytes of a log line, line end included

// Totals are 64 bits wide: the old 32-bit fields wrap on a large log.
struct MonthTotal {
  int64_t chargeYen;
  uint64_t accessSeconds;
  int64_t plan1800Calls;
  int64_t plan3600Calls;

  MonthTotal& operator+=(const MonthTotal& more) {
    chargeYen += more.chargeYen;
    accessSeconds += more.accessSeconds;
    plan1800Calls += more.plan1800Calls;
    plan3600Calls += more.plan3600Calls;
    return *this;
  }
};

// A date as one word, so that two compare at once: year, month and day in
// 16 bits each from bits 0, 24 and 48, where a date's three digit pairs
// give their values (annotate_line.cpp); kDateMark in every date's key, so
// that 0 is no date's, and kUnusualWidth when its header is not of the
// usual width.
using DateKey = uint64_t;
inline constexpr DateKey kDateMark = uint64_t{1} << 16;
inline constexpr DateKey kUnusualWidth = uint64_t{1} << 17;

inline DateKey KeyOfDate(int16_t year, int16_t month, int16_t day, bool usualWidth) {
  return kDateMark | (usualWidth ? 0 : kUnusualWidth) | uint64_t{static_cast<uint16_t>(year)} |
         uint64_t{static_cast<uint16_t>(month)} << 24 | uint64_t{static_cast<uint16_t>(day)} << 48;
}
inline int16_t YearOf(DateKey key) { return static_cast<int16_t>(key); }
inline int16_t MonthOf(DateKey key) { return static_cast<int16_t>(key >> 24); }
inline int16_t DayOf(DateKey key) { return static_cast<int16_t>(key >> 48); }

// Which flat-rate marks a finished line holds.
struct PlanMarks {
  bool any;       // "ﾃﾚﾎ", the start of every mark
  bool plan1800;  // a call of the 1800-yen plan
  bool plan3600;  // a call of a 3600-yen plan
};

// The months added to a call's month for the billing month, by its host's
// carrier and closing day: `monthsAdded[0]` for a call on the closing day
// or before it, `monthsAdded[1]` for one after it. The call's day picks one
// by index: the days of a log's calls follow no order a branch predictor
// could learn.
struct BillingShift {
  int16_t closingDay;
  int8_t monthsAdded[2];
};

struct RatemarkRun {
  // Set before the first line is read.
  bool showAllLines;
  DateKey todayDate;  // SetToday
  HostTable hostTable;
  HostMatcher hostMatcher;
  HostRates hostRates;
  BillingShift billingShifts[kHostCount];
  // The flat-rate marks each kind of charge field holds (billing.h).
  PlanMarks fieldMarks[static_cast<size_t>(PriceKind::kComputed) + 1];
  // The names the files go by in this directory: the log and the host
  // table as found whatever their case, the copy in the log's case.
  char hostFileName[16];
  char logFileName[16];
  char copyFileName[16];

  // Added up over the run.
  int64_t grandTotal;
  MonthTotal monthTotals[kMonthSlots];

  // The current line; its length is kept, so a zero byte in a line is data.
  char lineBuffer[80];
  size_t lineLength;
  // The line as read holds no byte that begins a plan mark (false when
  // not known): the only marks it can hold are then its new field's.
  bool lineFreeOfMarkByte;
  // The call on the current line, as AnnotateLine found it.
  int16_t callYear, callMonth, callDay;
  DateKey callDate;  // of them, with UsualDateWidth
  // IsHoliday of that date.
  bool callHoliday;
  // The date's eight bytes that gave them, kNoDateBytes when none are
  // kept: eight zero bytes, which no line's date is taken to repeat.
  uint64_t keptDateBytes;
  bool dateRepeated;  // the line's date bytes are the last line's
  int16_t hostIndex;
  uint32_t callDuration;
  float callRate;
  int32_t callCharge;
  PriceKind appendedField;  // the field AnnotateLine added; kNone for a blank or no field

  // The key of the header the screen shows as the last thing printed:
  // printing it again would change nothing. A line printed after it takes
  // its kDateMark and kUnusualWidth away and leaves its date, which a
  // header put off still writes; 0 before any header.
  DateKey headerDate;
  // The header's writing is put off and not yet done (show_line.cpp).
  bool headerDeferred;
  // The last line's showing found its date's header the last thing shown.
  bool headerRepeated;
  // Off a terminal that holds the screen no frame is due until the end
  // (false when not known).
  bool framesNeverDue;
};

inline constexpr uint64_t kNoDateBytes = 0;

// A two-digit year: below 80 it is 20yy, otherwise 19yy.
constexpr int16_t FullYear(int32_t twoDigitYear) {
  return static_cast<int16_t>(twoDigitYear < 80 ? 2000 + twoDigitYear : 1900 + twoDigitYear);
}

// Whether the date's header has the usual width: a four-digit year, and a
// month and day of at most two digits, which take two columns each.
inline bool UsualDateWidth(int16_t year, int16_t month, int16_t day) {
  return year >= 1000 && year <= 9999 && month >= 0 && month <= 99 && day >= 0 && day <= 99;
}

inline DateKey KeyOfDate(int16_t year, int16_t month, int16_t day) {
  return KeyOfDate(year, month, day, UsualDateWidth(year, month, day));
}

inline void SetToday(RatemarkRun& run, int16_t year, int16_t month, int16_t day) {
  run.todayDate = KeyOfDate(year, month, day);
}

// The matcher and the rates, from the host table.
void BuildHostLookups(RatemarkRun& run);
