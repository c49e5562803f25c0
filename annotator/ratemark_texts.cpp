/*
 * Converts ratemark's texts to Shift-JIS once, during static initialisation, and hands them out by
 * reference. Code that runs in another source file's static initialisation must not call Texts(),
 * since the texts may not be built yet.
 */
#include "annotator/ratemark_texts.h"

#include "console/sjis.h"

namespace {

// The yen sign is added after the conversion, as its single byte, so it does not pass through
// Sjis.
std::string WithYen(const char* utf8) { return Sjis(utf8) + kYenSign; }

RatemarkTexts MakeTexts() {
  RatemarkTexts t;
  t.plan1800Field = WithYen(" ﾃﾚﾎ1800");
  t.plan3600Field = WithYen(" ﾃﾚﾎ3600");
  t.plan3601Field = WithYen(" ﾃﾚﾎ360A");
  t.flatRateMark = Sjis("ﾃﾚﾎ");
  t.plan1800Marks[0] = WithYen("ﾃﾚﾎｰﾀﾞｲ");
  t.plan1800Marks[1] = WithYen("ﾃﾚﾎ1800");
  // Both 3600-yen fields count as this plan, so their marks, 3600 and 360A, stand together.
  t.plan3600Marks[0] = WithYen("ﾃﾚﾎ3600");
  t.plan3600Marks[1] = WithYen("ﾃﾚﾎ360A");
  t.year = Sjis("年");
  t.month = Sjis("月");
  t.day = Sjis("日");
  t.monthLabel = Sjis(" 月分");
  t.accessTime = Sjis(" （アクセス時間）");
  t.hours = Sjis("時間");
  t.minutes = Sjis("分");
  t.seconds = Sjis("秒");
  t.amount = Sjis("  （金額）");
  t.yen = Sjis(" 円");
  t.totalLabel = Sjis("合計　￥");
  t.hostDatUnreadable = Sjis("\n\n\nＨＯＳＴ．ＤＡＴが読み込めません！");
  t.accessLogUnreadable = Sjis("\n\n\nＡＣＣＥＳＳ．ＬＯＧが読み込めません！");
  t.accessTelUnwritable = Sjis("\n\n\nＡＣＣＥＳＳ．ＴＥＬが書き込めません！");
  return t;
}

// Made before main, so the line loop asks for them without a guard.
const RatemarkTexts texts = MakeTexts();

}  // namespace

const RatemarkTexts& Texts() { return texts; }
