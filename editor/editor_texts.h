// The texts several of hostset's screens share, as Shift-JIS bytes converted
// once from the UTF-8 in the source.
#pragma once

#include <string>

struct EditorTexts {
  std::string ntt;          // "ＮＴＴ", the carrier text of an NTT row
  std::string newCarrier;   // "新電電"
  std::string secondsUnit;  // "秒"
  std::string bell;         // byte 0x07, the acknowledgement beep
};

const EditorTexts& HostsetTexts();

// Colour numbers as hostset uses them.
inline constexpr int kBlue = 1;
inline constexpr int kGreen = 2;
inline constexpr int kCyan = 3;
inline constexpr int kYellow = 6;
inline constexpr int kWhiteText = 7;
