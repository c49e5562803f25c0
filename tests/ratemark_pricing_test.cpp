// ratemark end to end on logs that need pricing: the annotated log and the
// screen it leaves, compared in full.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "tests/ratemark_fixtures.h"

namespace {

const std::string kRatemark = RATEMARK_BINARY;

std::string MonthRow(const std::string& month, const std::string& time, const std::string& amount) {
  return std::string(11, ' ') + month + " 月分 （アクセス時間）" + time + "  （金額）" + amount + " 円\n";
}

std::string Footer(const std::string& total) {
  return std::string(49, ' ') + std::string(27, '=') + "\n" + std::string(53, ' ') + "合計　￥" + total + " 円\n";
}

// A log of one of everything, from July 1996.
struct MixedLog {
  std::string hostDat = HostDat(
      {
          {"PC-VAN", "90", "ＮＴＴ", ""},      // up to 20 km
          {"NIFTY", "", "新電電", "17"},       // 171 km and over
          {"ASCII", "1800", "ＮＴＴ", ""},     // flat-rate night plan
          {"", "", "ＮＴＴ", ""},              // never filled in: matches any line
      },
      "20", "10");
  std::vector<std::string> raw = {
      Raw68("PC-VAN", "96/07/22 14:00:00", "00:05:00"),  // Monday, day band
      Raw68("PC-VAN", "96/07/21 10:00:00", "00:01:40"),  // Sunday: evening rate
      Raw68("NIFTY", "96/07/05 23:00:00", "00:01:00"),   // night
      Raw68("NIFTY", "96/12/28 20:00:00", "00:00:50"),   // evening, billed in January
      Raw68("ASCII", "96/07/15 01:00:00", "01:00:00"),   // flat rate
      Raw68("ASCII", "96/07/16 02:00:00", "00:30:00"),   // flat rate, same month
      Raw68("ASCII", "96/07/16 20:00:00", "00:03:00"),   // plan host by day: local rate
      Raw68("FOOBAR", "96/07/10 12:00:00", "00:02:00"),  // only the empty name matches
      Normal("PC-VAN", "96/06/01 12:00:00", "00:01:00") + ChargeField(120),  // priced before
      Normal("PC-VAN", "96/06/01 01:00:00", "00:10:00") + Sj(" ﾃﾚﾎ3600") + "\\",
      Normal("PC-VAN", "96/07/01 09:00:00", "00:00:45") + kNoCharge,  // priced again
      Raw67("NIFTY", "96/07/08 19:30:00", "00:00:36"),
  };
  std::vector<std::string> annotated = {
      Normal("PC-VAN", "96/07/22 14:00:00", "00:05:00") + ChargeField(40),
      Normal("PC-VAN", "96/07/21 10:00:00", "00:01:40") + ChargeField(20),
      Normal("NIFTY", "96/07/05 23:00:00", "00:01:00") + ChargeField(30),
      Normal("NIFTY", "96/12/28 20:00:00", "00:00:50") + ChargeField(30),
      Normal("ASCII", "96/07/15 01:00:00", "01:00:00") + Sj(" ﾃﾚﾎ1800") + "\\",
      Normal("ASCII", "96/07/16 02:00:00", "00:30:00") + Sj(" ﾃﾚﾎ1800") + "\\",
      Normal("ASCII", "96/07/16 20:00:00", "00:03:00") + ChargeField(10),
      Normal("FOOBAR", "96/07/10 12:00:00", "00:02:00") + kNoCharge,
      raw[8],
      raw[9],
      Normal("PC-VAN", "96/07/01 09:00:00", "00:00:45") + ChargeField(10),
      Normal("NIFTY", "96/07/08 19:30:00", "00:00:36") + ChargeField(20),
  };

  static std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
  }
};

const std::string kMixedSummary =
    MonthRow(" 1", "   0時間  0分 50秒", "       30") +
    MonthRow(" 7", "   0時間 14分 36秒", "    3,770") +
    MonthRow(" 8", "   1時間 33分 45秒", "    1,820") +
    MonthRow(" 9", "   0時間  6分 40秒", "       60") +
    Footer("      5,680");

TEST(RatemarkPricing, AMixedLogIsPricedAndSummed) {
  MixedLog log;
  TempDir dir;
  dir.Write("HOST.DAT", log.hostDat);
  dir.Write("ACCESS.LOG", MixedLog::Lines(log.raw));
  ProgramResult result = RunProgram(kRatemark, {}, dir.Path());
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(dir.Read("ACCESS.LOG"), MixedLog::Lines(log.annotated));
  // Older calls only: row 1 ends showing the date of the last one.
  EXPECT_EQ(result.output, "1996年 7月 8日\n" + kMixedSummary);

  ProgramResult again = RunProgram(kRatemark, {}, dir.Path());
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_EQ(dir.Read("ACCESS.LOG"), MixedLog::Lines(log.annotated));
  EXPECT_EQ(again.output, result.output);
}

TEST(RatemarkPricing, TheFirstArgumentOneShowsEveryLine) {
  MixedLog log;
  struct Case { std::vector<std::string> args; bool showsAll; };
  const Case cases[] = {
      {{"1"}, true}, {{"1", "x"}, true}, {{"01"}, false}, {{"2"}, false}, {{"1x"}, false}, {{}, false},
      // The words of --help and --version ask for nothing beside another.
      {{"1", "-h"}, true}, {{"1", "--version"}, true}, {{"--help", "1"}, false}, {{"-h", "x"}, false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("HOST.DAT", log.hostDat);
    dir.Write("ACCESS.LOG", MixedLog::Lines(log.raw));
    ProgramResult result = RunProgram(kRatemark, c.args, dir.Path());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(dir.Read("ACCESS.LOG"), MixedLog::Lines(log.annotated));
    if (c.showsAll) {
      // Every line from row 1 on, the blank row the summary starts with,
      // then the summary.
      std::string expected;
      for (const std::string& line : log.annotated) expected += ScreenForm(line) + "\n";
      EXPECT_EQ(result.output, expected + "\n" + kMixedSummary);
    } else {
      EXPECT_EQ(result.output, "1996年 7月 8日\n" + kMixedSummary);
    }
  }
}

struct Today {
  int month;
  std::string date;  // "yy/mm/dd"
};

Today TakeToday() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[20];
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", local.tm_year % 100, local.tm_mon + 1, local.tm_mday);
  return {local.tm_mon + 1, text};
}

std::string MonthNumber(int month) { return (month < 10 ? " " : "") + std::to_string(month); }

// Prices today's calls and an older one; false when the day changed
// meanwhile, so that nothing was judged.
bool RunTodaysCalls(const Today& today) {
  int olderMonth = today.month % 12 + 1;
  std::string older = "96/" + MonthNumber(olderMonth) + "/22 03:00:00";
  if (older[3] == ' ') older[3] = '0';
  std::string log = Raw68("PC-VAN", older, "00:05:00") + "\r\n" +
                    Raw68("PC-VAN", today.date + " 03:00:00", "00:02:00") + "\r\n" +
                    Raw68("PC-VAN", today.date + " 04:00:00", "00:04:00") + "\r\n";
  TempDir dir;
  dir.Write("HOST.DAT", HostDat({{"PC-VAN", "180", "ＮＴＴ", ""}}, "", ""));
  dir.Write("ACCESS.LOG", log);
  ProgramResult result = RunProgram(kRatemark, {}, dir.Path());
  if (TakeToday().date != today.date) return false;
  EXPECT_EQ(result.exitCode, 0);
  // Night rate 240 s: 120 s and 240 s cost 10 yen each, 300 s 20 yen. The
  // first call of today is printed over the older call's header in row 1.
  std::string calls = Normal("PC-VAN", today.date + " 03:00:00", "00:02:00") + "      10¥\n" +
                      Normal("PC-VAN", today.date + " 04:00:00", "00:04:00") + "      10¥\n";
  std::string todayRow = MonthRow(MonthNumber(today.month), "   0時間  6分  0秒", "       20");
  std::string olderRow = MonthRow(MonthNumber(olderMonth), "   0時間  5分  0秒", "       20");
  std::string months = olderMonth < today.month ? olderRow + todayRow : todayRow + olderRow;
  EXPECT_EQ(result.output, calls + "\n" + months + Footer("         40"));
  return true;
}

TEST(RatemarkPricing, TodaysCallsAreShownOverTheDateHeader) {
  // A run that crosses midnight had another today: it is run again.
  if (!RunTodaysCalls(TakeToday())) {
    EXPECT_TRUE(RunTodaysCalls(TakeToday()));
  }
}

}  // namespace
