// ratemark's own texts as Shift-JIS bytes, converted once from the UTF-8
// in the source, and the colour numbers it shows them in. The yen sign is
// the single byte 0x5C.
#pragma once

#include <string>

inline constexpr char kYenSign = 0x5C;

// Colour numbers as ratemark uses them.
inline constexpr int kGreen = 2;
inline constexpr int kCyan = 3;
inline constexpr int kYellow = 6;
inline constexpr int kWhiteText = 7;

struct RatemarkTexts {
  std::string plan1800Field;   // " ﾃﾚﾎ1800" and the yen sign
  std::string plan3600Field;   // " ﾃﾚﾎ3600" and the yen sign
  std::string plan3601Field;   // " ﾃﾚﾎ360A" and the yen sign
  std::string flatRateMark;    // "ﾃﾚﾎ"
  std::string plan1800Marks[2];
  std::string plan3600Marks[2];
  std::string year, month, day;
  std::string monthLabel;      // " 月分"
  std::string accessTime, hours, minutes, seconds;
  std::string amount, yen;
  std::string totalLabel;
  std::string hostDatUnreadable, accessLogUnreadable, accessTelUnwritable;
};

const RatemarkTexts& Texts();
