#include "annotator/annotate_line.h"

#include <gtest/gtest.h>

#include "annotator/run_fixture.h"

namespace {

// Columns: name 0-21, "yy/mm/dd hh:mi:ss" 22-38, the dropped bytes 41-49
// of the raw forms, the duration last.
std::string Name(const char* utf8) {
  std::string name = Sjis(utf8);
  name.resize(22, ' ');
  return name;
}
std::string Raw68(const char* name, const std::string& when, const std::string& duration) {
  return Name(name) + when + "  " + "#dropped#" + "  9600bps " + duration;
}
std::string Raw67(const char* name, const std::string& when, const std::string& duration) {
  return Name(name) + when + "  " + "#dropped#" + "  9600bps" + duration;
}
std::string Normal(const char* name, const std::string& when, const std::string& duration) {
  return Name(name) + when + "  " + "  9600bps " + duration;
}

class AnnotateLineTest : public ::testing::Test {
 protected:
  std::unique_ptr<RatemarkRun> run = MakeRun({
      {"NIFTY", "ＮＴＴ", 180, 0},
      {"PC-VAN", "新電電", 0, 45},
      {"ASCII", "ＮＴＴ", 1800, 0},
      {"日経MIX", "ＮＴＴ", 3601, 0},
      {"ARCNET", "ＮＴＴ", 3600, 0},
  });

  std::string Annotate(const std::string& line) {
    SetLine(*run, line);
    AnnotateLine(*run);
    return Line(*run);
  }
};

TEST_F(AnnotateLineTest, BothRawFormsBecomeTheNormalFormAndArePriced) {
  // 12 May 1990, 23 h, 0:15:30 at NTT's local night rate of 240 s: 4 units.
  std::string normal = Normal("NIFTY", "90/05/12 23:10:05", "00:15:30");
  ASSERT_EQ(normal.size(), 59u);
  for (const std::string& raw : {Raw68("NIFTY", "90/05/12 23:10:05", "00:15:30"),
                                 Raw67("NIFTY", "90/05/12 23:10:05", "00:15:30")}) {
    EXPECT_EQ(Annotate(raw), normal + "      40\\") << raw.size();
    EXPECT_EQ(run->callYear, 1990);
    EXPECT_EQ(run->callMonth, 5);
    EXPECT_EQ(run->callDay, 12);
    EXPECT_EQ(run->hostIndex, 0);
    EXPECT_EQ(run->callDuration, 930u);
    EXPECT_EQ(run->callCharge, 40);
  }
}

TEST_F(AnnotateLineTest, PricedLinesKeepTheirCharge) {
  struct Case { std::string field; int32_t charge; };
  const Case cases[] = {
      {"     120\\", 120},
      {Sjis(" ﾃﾚﾎ3600") + "\\", 0},
      {Sjis(" ﾃﾚﾎ360A") + "\\", 0},
      {"99999990\\", 99999990},
  };
  for (const Case& c : cases) {
    std::string line = Normal("NIFTY", "96/07/01 12:00:00", "00:01:00") + c.field;
    EXPECT_EQ(Annotate(line), line);
    EXPECT_EQ(run->callCharge, c.charge);
    EXPECT_EQ(run->callDuration, 60u);
  }
  // Byte 67 decides, whatever the length.
  std::string longer = Normal("NIFTY", "96/07/01 12:00:00", "00:01:00") + "      30\\abcd";
  EXPECT_EQ(Annotate(longer), longer);
  EXPECT_EQ(run->callCharge, 30);
}

TEST_F(AnnotateLineTest, NineBlanksArePricedAgain) {
  std::string normal = Normal("NIFTY", "96/07/01 03:00:00", "00:04:01");
  EXPECT_EQ(Annotate(normal + "         "), normal + "      20\\");
}

TEST_F(AnnotateLineTest, OtherLengthsAreCutToFiftyNineBytes) {
  std::string fifty = Name("NIFTY") + "96/07/01 03:00:00" + "  abcdefghi" ;
  ASSERT_EQ(fifty.size(), 50u);
  EXPECT_EQ(Annotate(fifty), fifty + "       0\\");  // no duration: a priced 0
  std::string seventyFive = Normal("NIFTY", "96/07/01 03:00:00", "00:04:00") + "0123456789ABCDEF";
  EXPECT_EQ(Annotate(seventyFive), seventyFive.substr(0, 59) + "      10\\");
  EXPECT_EQ(Annotate(""), "         ");
}

TEST_F(AnnotateLineTest, FlatRateAndUnpricedFields) {
  struct Case { const char* name; const char* hour; std::string field; int32_t charge; };
  const Case cases[] = {
      {"ASCII", "01", Sjis(" ﾃﾚﾎ1800") + "\\", 0},
      {"日経MIX", "23", Sjis(" ﾃﾚﾎ360A") + "\\", 0},
      {"ARCNET", "07", Sjis(" ﾃﾚﾎ3600") + "\\", 0},
      {"ARCNET", "20", "      10\\", 10},  // 90 s by day and evening
      {"UNKNOWN", "20", "         ", 0},  // no host
  };
  for (const Case& c : cases) {
    std::string normal = Normal(c.name, std::string("96/07/01 ") + c.hour + ":00:00", "00:01:00");
    EXPECT_EQ(Annotate(normal), normal + c.field) << c.name << " " << c.hour;
    EXPECT_EQ(run->callCharge, c.charge);
  }
}

TEST_F(AnnotateLineTest, HostsAreMatchedAnywhereInTheLineLowestIndexFirst) {
  std::string both = Normal("PC-VAN", "96/07/01 03:00:00", "00:01:00");
  both.replace(45, 5, "NIFTY");
  Annotate(both);
  EXPECT_EQ(run->hostIndex, 0);
  Annotate(Normal("PC-VAN", "96/07/01 03:00:00", "00:01:00"));
  EXPECT_EQ(run->hostIndex, 1);
  Annotate(Normal("NOBODY", "96/07/01 03:00:00", "00:01:00"));
  EXPECT_EQ(run->hostIndex, kNoHost);
}

TEST_F(AnnotateLineTest, TwoDigitYearsBelowEightyAreThisCentury) {
  struct Case { const char* yy; int16_t year; };
  for (const Case& c : {Case{"26", 2026}, Case{"00", 2000}, Case{"79", 2079}, Case{"80", 1980},
                        Case{"99", 1999}, Case{" 5", 2005}}) {
    Annotate(Normal("NIFTY", std::string(c.yy) + "/01/02 03:00:00", "00:01:00"));
    EXPECT_EQ(run->callYear, c.year) << c.yy;
  }
}

}  // namespace
