#include "annotator/annotate_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <tuple>

#include "annotator/run_fixture.h"
#include "annotator/tariff.h"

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

TEST_F(AnnotateLineTest, TheFieldIsTheChargeRightAlignedInEightBytes) {
  // NTT's local night rate of 240 s, from no charge to past 10,000 yen:
  // every number of tens of yen up to 1,500.
  for (uint32_t seconds = 0; seconds <= 359999; seconds += 7) {
    char duration[16];
    std::snprintf(duration, sizeof duration, "%02u:%02u:%02u", seconds / 3600, seconds / 60 % 60, seconds % 60);
    const std::string line = Annotate(Raw68("NIFTY", "90/05/12 23:10:05", duration));
    ASSERT_EQ(run->callCharge, ComputeCharge(run->callRate, seconds)) << seconds;
    char field[16];
    std::snprintf(field, sizeof field, "%8d\\", run->callCharge);
    ASSERT_EQ(line.substr(59), field) << seconds;
  }
}

TEST_F(AnnotateLineTest, EveryDurationIsReadInSeconds) {
  // Up to 99:99:99, as digits allow, in both raw forms and the common path.
  for (uint32_t hours = 0; hours <= 99; ++hours) {
    for (uint32_t minutes : {0u, 1u, 59u, 60u, 99u}) {
      for (uint32_t seconds = 0; seconds <= 99; ++seconds) {
        char duration[16];
        std::snprintf(duration, sizeof duration, "%02u:%02u:%02u", hours, minutes, seconds);
        const uint32_t expected = hours * 3600 + minutes * 60 + seconds;
        Annotate(Raw67("NIFTY", "90/05/12 23:10:05", duration));
        ASSERT_EQ(run->callDuration, expected) << duration;
        const std::string raw = Raw68("NIFTY", "90/05/12 23:10:05", duration);
        char buffer[kCommonLineReadable] = {};
        std::memcpy(buffer, raw.data(), raw.size());
        std::memcpy(buffer + raw.size(), "\r\n", 2);
        char out[kCommonLineRoom];
        ASSERT_TRUE(AnnotateCommonLine(*run, buffer, raw.size(), out)) << duration;
        ASSERT_EQ(run->callDuration, expected) << duration;
      }
    }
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

// A common line standing in a read buffer is annotated as AnnotateLine
// annotates it in the line buffer; one with other than digits in a field
// it reads is refused, with nothing of the run changed.
TEST(AnnotateCommonLine, GivesAnnotateLinesLineAndCallOrRefuses) {
  const std::string when = "90/05/12 13:10:05", duration = "01:15:30";
  const std::string normal = Normal("PC-VAN", when, duration);
  const struct {
    std::string line;
    bool taken;
  } cases[] = {
      {Raw68("PC-VAN", when, duration), true},
      {Raw67("ASCII", when, duration), true},
      {Raw68("ARCNET", "90/05/13 00:10:05", duration), true},
      {Raw68("日経MIX", "90/05/12 19:10:05", duration), true},
      {Raw68("NOBODY", when, duration), true},
      {normal + "     120\\", true},   // priced before
      {normal + "         ", true},    // nine blanks: priced again
      {normal + " 12 4   \\", true},
      {Raw68("NIFTY", "90/05/12 13:10:05", "0a:15:30"), false},
      {Raw68("NIFTY", "90/5/12  13:10:05", duration), false},
      {Raw68("NIFTY", "90/05/12 1 :10:05", duration), false},
      // Bytes next to the digits: above '9', below '0', and one that wraps.
      {Raw68("NIFTY", "9:/05/12 13:10:05", duration), false},
      {Raw68("NIFTY", "90/05/1/ 13:10:05", duration), false},
      {Raw68("NIFTY", "90/05/12 1\xB0:10:05", duration), false},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(c.line.size() == 67 || c.line.size() == 68) << c.line;
    auto common = MakeRun({{"NIFTY", "ＮＴＴ", 180, 0}, {"PC-VAN", "新電電", 0, 45}, {"ASCII", "ＮＴＴ", 1800, 0},
                           {"日経MIX", "ＮＴＴ", 3601, 0}, {"ARCNET", "ＮＴＴ", 3600, 0}});
    auto plain = MakeRun({{"NIFTY", "ＮＴＴ", 180, 0}, {"PC-VAN", "新電電", 0, 45}, {"ASCII", "ＮＴＴ", 1800, 0},
                          {"日経MIX", "ＮＴＴ", 3601, 0}, {"ARCNET", "ＮＴＴ", 3600, 0}});
    // The read buffer: the line, its CR LF and the next line's bytes.
    char buffer[kCommonLineReadable] = {};
    std::memset(buffer, 'N', sizeof buffer);
    std::memcpy(buffer, c.line.data(), c.line.size());
    std::memcpy(buffer + c.line.size(), "\r\n", 2);
    char out[kCommonLineRoom];
    std::memset(out, '?', sizeof out);
    // What annotating a line sets.
    auto call = [](const RatemarkRun& run) {
      return std::make_tuple(run.callYear, run.callMonth, run.callDay, run.callDate, run.keptDateBytes,
                             run.dateRepeated, run.hostIndex, run.callDuration, run.callRate, run.callCharge,
                             run.appendedField);
    };
    const auto before = call(*common);
    ASSERT_EQ(AnnotateCommonLine(*common, buffer, c.line.size(), out), c.taken) << c.line;
    if (!c.taken) {
      EXPECT_TRUE(call(*common) == before) << c.line;
      continue;
    }
    SetLine(*plain, c.line);
    AnnotateLine(*plain);
    EXPECT_EQ(std::string(out, kAnnotatedLength + 2), Line(*plain) + "\r\n") << c.line;
    EXPECT_EQ(common->callYear, plain->callYear);
    EXPECT_EQ(common->callMonth, plain->callMonth);
    EXPECT_EQ(common->callDay, plain->callDay);
    EXPECT_EQ(common->callDate, plain->callDate);
    // Read from the digit pairs, the key is the one today's is made as.
    EXPECT_EQ(common->callDate, KeyOfDate(common->callYear, common->callMonth, common->callDay)) << c.line;
    EXPECT_EQ(common->hostIndex, plain->hostIndex) << c.line;
    EXPECT_EQ(common->callDuration, plain->callDuration);
    EXPECT_EQ(common->callRate, plain->callRate) << c.line;
    EXPECT_EQ(common->callCharge, plain->callCharge) << c.line;
    EXPECT_EQ(common->appendedField, plain->appendedField) << c.line;
  }
}
