// The line path against its plain definition: the functions as they were
// before the line path was made fast, kept here under Reference names, and
// run over generated logs beside the whole program's run. Both must write
// the same annotated log and leave the same screen and totals.
#include "annotator/line_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "annotator/access_log_reader.h"
#include "annotator/billing.h"
#include "annotator/ratemark.h"
#include "annotator/ratemark_texts.h"
#include "annotator/summary.h"
#include "annotator/tariff.h"
#include "console/console.h"
#include "console/screen_text.h"
#include "console/sjis.h"
#include "files/durable_file.h"
#include "text/number_text.h"
#include "text/text_builder.h"
#include "testing/test_directory.h"

namespace {

// ---- The plain definition -------------------------------------------------

constexpr size_t kNormalLength = 59;
constexpr size_t kFieldLength = 9;
constexpr size_t kPricedLength = kNormalLength + kFieldLength;
// Counted from 0, the last byte of a priced line: 59 + 9 - 1 = 67.
constexpr size_t kPricedMarkColumn = kPricedLength - 1;

bool IsDigit(char byte) { return byte >= '0' && byte <= '9'; }

// Clips the field to the line, so that callers never see bytes past its end: in a line of 60 bytes
// the nine-wide field at column 59 comes back as one byte, and a column at or past the end gives
// an empty view.
std::string_view Field(const RatemarkRun& run, size_t column, size_t width) {
  if (column >= run.lineLength) return {};
  size_t count = run.lineLength - column < width ? run.lineLength - column : width;
  return {run.lineBuffer + column, count};
}

bool TwoDigits(std::string_view field) {
  return field.size() == 2 && IsDigit(field[0]) && IsDigit(field[1]);
}

// Needs a field that TwoDigits has accepted: both bytes are read untested.
int32_t TwoDigitValue(std::string_view field) { return (field[0] - '0') * 10 + (field[1] - '0'); }

// Two plain digits are read directly. A clipped field, one with a stray byte, or one of another
// width, such as the nine-byte charge, goes to the general reader.
int32_t FieldNumber(const RatemarkRun& run, size_t column, size_t width) {
  std::string_view field = Field(run, column, width);
  if (TwoDigits(field)) return TwoDigitValue(field);
  return ReadPlainNumber(field.data(), field.size());
}

// The fallback is the signed reader, where FieldNumber uses the plain one: a faster path has to
// keep that difference for damaged hour columns.
int16_t CallHour(const RatemarkRun& run) {
  std::string_view field = Field(run, 31, 2);
  if (TwoDigits(field)) return static_cast<int16_t>(TwoDigitValue(field));
  return static_cast<int16_t>(ReadSignedNumber(field.data(), field.size()));
}

void ReadCallDate(RatemarkRun& run) {
  run.callYear = FullYear(FieldNumber(run, 22, 2));
  run.callMonth = static_cast<int16_t>(FieldNumber(run, 25, 2));
  run.callDay = static_cast<int16_t>(FieldNumber(run, 28, 2));
}

// In the 68-byte form a blank stands before the duration, which starts at 60; the 67-byte form
// lacks the blank and starts it at 59. Normalising brings both to column 51.
constexpr size_t kRaw68Length = 68;
constexpr size_t kRaw67Length = 67;
constexpr size_t kDroppedColumn = 41;
constexpr size_t kKeptColumn = 50;
constexpr size_t kRaw67DurationColumn = 59;
constexpr size_t kDurationColumn = 51;

// Turns either raw form, in place, into the 59-byte normal one by dropping the nine bytes at
// columns 41 to 49. A line of another length is left as it is.
void Normalise(RatemarkRun& run) {
  char* line = run.lineBuffer;
  // A raw line and a priced one can both be 68 bytes long, and only the last byte tells them
  // apart: a yen sign or a blank there ends an added field, anything else is taken for the end of
  // a raw duration.
  bool raw68 = run.lineLength == kRaw68Length && line[kPricedMarkColumn] != ' ' &&
               line[kPricedMarkColumn] != kYenSign;
  bool raw67 = run.lineLength == kRaw67Length;
  if (!raw68 && !raw67) return;
  if (raw68) {
    // Eighteen bytes move from column 50 to 41, so source and target overlap and memcpy would not
    // do.
    std::memmove(line + kDroppedColumn, line + kKeptColumn, kRaw68Length - kKeptColumn);
  } else {
    std::memmove(line + kDroppedColumn, line + kKeptColumn, kRaw67DurationColumn - kKeptColumn);
    // Has to follow the move above: it writes columns 51 to 58, which that move still had to read.
    // Column 50 is left for the blank this form lacks.
    std::memmove(line + kDurationColumn, line + kRaw67DurationColumn,
                 kRaw67Length - kRaw67DurationColumn);
    line[kDurationColumn - 1] = ' ';
  }
  std::memset(line + kNormalLength, 0, sizeof run.lineBuffer - kNormalLength);
  run.lineLength = kNormalLength;
}

// Relies on Normalise having run: hours, minutes and seconds then stand at 51, 54 and 57, and
// "01:02:03" gives 3600 + 120 + 3 = 3723. The parts are not checked against 59, so 99 minutes
// count as 5940 seconds.
void ReadDuration(RatemarkRun& run) {
  uint32_t hours = static_cast<uint32_t>(FieldNumber(run, kDurationColumn, 2));
  uint32_t minutes = static_cast<uint32_t>(FieldNumber(run, kDurationColumn + 3, 2));
  uint32_t seconds = static_cast<uint32_t>(FieldNumber(run, kDurationColumn + 6, 2));
  run.callDuration = hours * 3600 + minutes * 60 + seconds;
}

// Appends at the line's current end, so a short line gets its field there and not at column 59. No
// bounds are tested: the caller has first cut the line to 59 bytes or fewer.
void AppendField(RatemarkRun& run, std::string_view field) {
  std::memcpy(run.lineBuffer + run.lineLength, field.data(), field.size());
  run.lineLength += field.size();
}

void AppendChargeField(RatemarkRun& run) {
  char* field = run.lineBuffer + run.lineLength;
  std::memset(field, ' ', kFieldLength - 1);
  field[kFieldLength - 1] = kYenSign;
  uint32_t charge = static_cast<uint32_t>(run.callCharge);
  size_t at = kFieldLength - 1;
  // Digits go in from the right, before the yen sign: 120 fills places 7, 6 and 5 and leaves five
  // blanks. The test comes after the first digit so that a charge of 0 still shows one, and `at`
  // stops the loop after eight.
  do {
    field[--at] = static_cast<char>('0' + charge % 10);
    charge /= 10;
  } while (charge != 0 && at > 0);
  run.lineLength += kFieldLength;
}

void ReferenceAnnotateLine(RatemarkRun& run) {
  ReadCallDate(run);
  // The search has to see the line as read: once it is normalised or cut, a name standing in the
  // bytes taken out would no longer be found.
  run.hostIndex = MatchHostPlain(run.hostTable, run.lineBuffer, run.lineLength);
  Normalise(run);
  ReadDuration(run);
  run.callRate = 0;
  // A line already priced keeps its whole text, even what follows column 67. Only its charge is
  // read back; the rate stays 0 and no tariff is looked up.
  if (run.lineLength >= kPricedLength && run.lineBuffer[kPricedMarkColumn] == kYenSign) {
    run.callCharge = FieldNumber(run, kNormalLength, kFieldLength);
    return;
  }
  // Without a yen sign at column 67, what stands past column 58, such as the blank field of an
  // earlier run, is cut off and the line is priced afresh.
  if (run.lineLength > kNormalLength) {
    std::memset(run.lineBuffer + kNormalLength, 0, sizeof run.lineBuffer - kNormalLength);
    run.lineLength = kNormalLength;
  }
  run.callRate = SelectTariff(run.hostTable, run.hostIndex, CallHour(run), run.callYear,
                              run.callMonth, run.callDay);
  run.callCharge = 0;
  const RatemarkTexts& texts = Texts();
  // The marker rates are tested by exact equality before a charge is computed, and leave
  // callCharge at 0.
  if (run.callRate == kNoRate) {
    AppendField(run, "         ");
  } else if (run.callRate == kFlatRate1800) {
    AppendField(run, texts.plan1800Field);
  } else if (run.callRate == kFlatRate3600) {
    AppendField(run, texts.plan3600Field);
  } else if (run.callRate == kFlatRate3601) {
    AppendField(run, texts.plan3601Field);
  } else {
    run.callCharge = ComputeCharge(run.callRate, run.callDuration);
    AppendChargeField(run);
  }
}

bool IsToday(const RatemarkRun& run) {
  return run.callYear == YearOf(run.todayDate) && run.callMonth == MonthOf(run.todayDate) &&
         run.callDay == DayOf(run.todayDate);
}

// The header last written, while nothing was printed after it.
struct ReferenceHeader {
  bool shown;
  int16_t year, month, day;
};
// Set by ShowDateHeader and cleared by ReferenceShowLine. It outlives a run, so each reference run
// has to reset it first.
ReferenceHeader referenceHeader;

// Every header written, each where and when it falls.
void ShowDateHeader(RatemarkRun& run) {
  ReferenceHeader& shown = referenceHeader;
  if (shown.shown && shown.year == run.callYear && shown.month == run.callMonth && shown.day == run.callDay)
    return;
  shown = {true, run.callYear, run.callMonth, run.callDay};
  const RatemarkTexts& texts = Texts();
  TextBuilder header;
  header.AppendNumber(run.callYear).Append(texts.year);
  header.AppendNumber(run.callMonth, 2).Append(texts.month);
  header.AppendNumber(run.callDay, 2).Append(texts.day).Append("\n");
  TextPosition held = GetTextPosition();
  SetTextPosition(1, 1);
  Print(header.View());
  // Only the row is put back: the next text starts at column 1, whatever column was held.
  SetTextPosition(held.row, 1);
}

void ReferenceShowLine(RatemarkRun& run) {
  if (run.showAllLines || IsToday(run)) {
    // A printed line may cover or scroll away the header in row one, so the next header is written
    // even if its date is the same.
    referenceHeader.shown = false;
    // Borrows the byte after the text for the line feed, so the line must end short of the
    // buffer's end; the zero is put back after printing.
    run.lineBuffer[run.lineLength] = '\n';
    Print(std::string_view(run.lineBuffer, run.lineLength + 1));
    run.lineBuffer[run.lineLength] = '\0';
  } else {
    ShowDateHeader(run);
  }
}

bool LineContains(const RatemarkRun& run, const std::string& text) {
  std::string_view line(run.lineBuffer, run.lineLength);
  return line.find(text) != std::string_view::npos;
}

// How many months after the call it is billed. The closing day itself still counts as before
// closing: for NTT with closing day 20, a call on the 20th shifts by 1 and one on the 21st by 2.
// NTT days not listed shift by 0, while for other carriers any day but 0 can shift by 1.
int16_t MonthShift(bool ntt, int16_t closingDay, int16_t callDay) {
  bool afterClosing = callDay > closingDay;
  if (ntt) {
    switch (closingDay) {
      case 5: case 10: case 15: return afterClosing ? 1 : 0;
      case 20: case 25: case 31: return afterClosing ? 2 : 1;
      default: return 0;
    }
  }
  if (closingDay == 0) return 0;
  return afterClosing ? 1 : 0;
}

// A call with no host, or with neither a charge nor the flat-rate mark, keeps its calendar month.
// Otherwise callMonth itself is replaced by the billing month.
void ReferenceAssignBillingMonth(RatemarkRun& run) {
  if (run.hostIndex == kNoHost) return;
  bool billed = run.callCharge != 0 || LineContains(run, Texts().flatRateMark);
  if (!billed) return;
  const HostEntry& host = run.hostTable.entries[run.hostIndex];
  bool ntt = IsNttCarrier(host);
  int16_t closingDay = ntt ? run.hostTable.nttClosingDay : run.hostTable.newCarrierClosingDay;
  int month = run.callMonth + MonthShift(ntt, closingDay, run.callDay);
  // Takes off one year at most: December with a shift of 2 gives 14, then 2. A damaged month such
  // as 99 stays out of range, at 88 after a shift of 1.
  if (month > 12) month -= 12;
  run.callMonth = static_cast<int16_t>(month);
}

// A month outside the table is counted in slot 0, so its charge and seconds still reach the
// totals. A line holding both marks of one plan counts as one call.
void ReferenceAccumulateCall(RatemarkRun& run) {
  int slot = run.callMonth >= 0 && run.callMonth < kMonthSlots ? run.callMonth : 0;
  MonthTotal& total = run.monthTotals[slot];
  total.chargeYen += run.callCharge;
  total.accessSeconds += run.callDuration;
  const RatemarkTexts& texts = Texts();
  if (LineContains(run, texts.plan1800Marks[0]) || LineContains(run, texts.plan1800Marks[1]))
    ++total.plan1800Calls;
  if (LineContains(run, texts.plan3600Marks[0]) || LineContains(run, texts.plan3600Marks[1]))
    ++total.plan3600Calls;
}

// The order matters: the line is annotated before it is copied or shown, and the billing month is
// assigned after showing, as it overwrites the callMonth that the date header and IsToday use.
// Accumulating comes last because it needs that billing month.
void ReferenceProcessCall(RatemarkRun& run, DurableFile& copy) {
  ReferenceAnnotateLine(run);
  copy.WriteLine({run.lineBuffer, run.lineLength});
  ReferenceShowLine(run);
  run.grandTotal += run.callCharge;
  ReferenceAssignBillingMonth(run);
  ReferenceAccumulateCall(run);
}

using Status = AccessLogReader::Status;

Status ReferenceLineLoop(RatemarkRun& run, AccessLogReader& log, DurableFile& copy) {
  for (;;) {
    Status status = log.NextLine(run.lineBuffer, run.lineLength);
    switch (status) {
      case Status::Line:
        // Clears what a longer line before this one may have left past the new line's end.
        std::memset(run.lineBuffer + run.lineLength, 0, sizeof run.lineBuffer - run.lineLength);
        ReferenceProcessCall(run, copy);
        break;
      // A long line is carried to the copy without pricing, its line end is added here, and the
      // loop goes on with the next line.
      case Status::LongLine:
        status = log.CopyLongLine(copy);
        if (status != Status::Line) return status;
        copy.Write("\r\n");
        break;
      // The first empty line or Ctrl-Z ends the pricing for good: the rest of the log is copied as
      // it stands, whatever lines it holds.
      case Status::EmptyLine:
      case Status::CtrlZ:
        status = log.CopyRest(copy);
        if (status == Status::End) log.CopyLastRestByte(copy);
        return status;
      default:
        return status;
    }
  }
}

// ---- Generated tables and logs ---------------------------------------------

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Every choice is drawn from one seeded engine, so the seed named in a failed check brings back
// the same input. Adding or moving a draw changes everything generated after it.
class Generator {
 public:
  explicit Generator(unsigned seed) : random_(seed) {}

  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  bool OneIn(int n) { return Below(n) == 0; }
  template <size_t n>
  const char* Pick(const char* const (&choices)[n]) { return choices[Below(static_cast<int>(n))]; }

  // Names from a small pool, so that lines hold them; some empty, some
  // inside others, some Shift-JIS.
  std::string Name() {
    // Thirteen names for a whole host table mean that many entries repeat one another, so both
    // paths must settle on the same entry among equals. "HOST-NET-1" also begins "HOST-NET-12",
    // and "NET" and "A" lie inside other names.
    static const char* const kNames[] = {"PC-VAN", "NIFTY", "ASCII", "NET", "HOST-NET-1", "HOST-NET-12",
                                         "日経ＭＩＸ", "N日経ＭＩＸ", "ﾎｽﾄ", "表", "ﾃﾚﾎ", "A", "VAN"};
    if (OneIn(40)) return "";
    return Sjis(Pick(kNames));
  }

  std::string HostDat() {
    static const char* const kCodes[] = {"180", "90",  "45",   "36",   "22.5", "16.5", "16", "1800",
                                         "3600", "3601", "24", "18",   "17",   "",     "0",  "7",
                                         "100",  "2.5",  "33"};
    // 12 is in none of the NTT cases of MonthShift, so it tries the default there and the ordinary
    // shift for other carriers.
    static const char* const kDays[] = {"0", "5", "10", "15", "20", "25", "31", "12"};
    std::string file;
    for (int i = 0; i < kHostCount; ++i) {
      std::string carrier = OneIn(2) ? Sjis("ＮＴＴ") : OneIn(4) ? Sjis("ＫＤＤ") : Sjis("新電電");
      file += Name() + "\r\n" + Pick(kCodes) + "\r\n" + carrier + "\r\n" + Pick(kCodes) + "\r\n";
    }
    return file + Pick(kDays) + "\r\n" + Pick(kDays) + "\r\n";
  }

  // Bytes of no line structure and no bell: anything else may stand in a line.
  char AnyByte() {
    for (;;) {
      char byte = static_cast<char>(Below(256));
      if (byte != '\n' && byte != '\r' && byte != 0x1A && byte != 0x07) return byte;
    }
  }

  // Keeps the last two digits of a value that is not negative: 7 gives "07" and 1992 gives "92".
  std::string Two(int value) {
    char text[3] = {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10), 0};
    return text;
  }

  // A call as ZQT writes it, in either raw form, or priced, or damaged.
  std::string Line(int year, int month, int day) {
    std::string name = Name();
    if (OneIn(6)) name = Sjis("★") + name;
    std::string line = name;
    // Pads the name so that the date starts at column 22, where ReadCallDate looks for it.
    line.resize(22, ' ');
    line += Two(year) + "/" + Two(month) + "/" + Two(day) + " " + Two(Below(25)) + ":" + Two(Below(60)) + ":" +
            Two(Below(60));
    // Nine bytes that the normal form drops, one time in three with a mark.
    line += "  " + std::string(OneIn(3) ? Sjis("ﾃﾚﾎ") + "   " : "ONLINE   ") + "  2400bps";
    std::string duration = Two(Below(3)) + ":" + Two(Below(60)) + ":" + Two(Below(60));
    switch (Below(8)) {
      case 0: case 1: case 2:
        return line + " " + duration;  // 68 bytes
      case 3: case 4:
        return line + duration;  // 67 bytes
      case 5: {  // priced in an earlier run
        static const char* const kFields[] = {"     120\\", "       0\\", " ﾃﾚﾎ1800\\", " ﾃﾚﾎ3600\\",
                                              " ﾃﾚﾎ360A\\", "         ", "12345678\\", "  1,2 3 \\"};
        // Cuts out columns 41 to 49 of the 68-byte form, as Normalise does, so that the field
        // added next starts where a priced line has it.
        std::string normal = (line + " " + duration).substr(0, 41) + (line + " " + duration).substr(50);
        return normal + Sjis(Pick(kFields));
      }
      case 6: {  // another length
        // Lengths run from 0 to 79. Length 0 makes an empty line, at which the line loop stops and
        // carries the rest.
        std::string other = line + " " + duration;
        other.resize(static_cast<size_t>(Below(80)), ' ');
        return other;
      }
      default: {  // random bytes in the fields
        std::string damaged = line + " " + duration;
        for (int k = Below(6); k > 0; --k) damaged[static_cast<size_t>(Below(static_cast<int>(damaged.size())))] = AnyByte();
        // A byte next to the digits in a date, hour or duration column.
        static const size_t kDigitColumns[] = {22, 23, 25, 26, 28, 29, 31, 32, 60, 61, 63, 64, 66, 67};
        // '/' and ':' are the bytes just below '0' and just above '9', where a digit test with a
        // wrong bound would slip.
        static const char kNearDigits[] = {'/', ':', ' ', '-', '\xB0', '\xB9', '\xF9', '\x00'};
        if (OneIn(2))
          damaged[kDigitColumns[Below(static_cast<int>(std::size(kDigitColumns)))]] =
              kNearDigits[Below(static_cast<int>(std::size(kNearDigits)))];
        return damaged;
      }
    }
  }

  // Chronological: the date moves on every few calls. Random: any date.
  std::string Log(bool chronological, int lines, int todayYear, int todayMonth, int todayDay) {
    std::string log;
    int year = 90, month = 1, day = 1;
    for (int k = 0; k < lines; ++k) {
      if (chronological) {
        // The day moves on about once in five lines and turns over after 28, so each date exists
        // in every month.
        if (OneIn(5) && ++day > 28) {
          day = 1;
          if (++month > 12) month = 1, year = (year + 1) % 100;
        }
      } else {
        // Months run from 0 to 13 and days from 0 to 32, so dates that no calendar has are tried
        // too.
        year = Below(100), month = Below(14), day = Below(33);
      }
      bool today = OneIn(chronological ? 30 : 15);
      std::string line = today ? Line(todayYear, todayMonth, todayDay) : Line(year, month, day);
      if (OneIn(300)) line += std::string(static_cast<size_t>(80 + Below(100)), 'L');  // a long line
      log += line + (OneIn(10) ? "\n" : "\r\n");
      if (k == lines * 9 / 10 && OneIn(2)) log += "\r\n";  // the loop stops; the rest is carried
    }
    if (OneIn(3)) log += "\x1A";
    return log;
  }

 private:
  std::mt19937 random_;
};

// ---- The two paths side by side --------------------------------------------

struct Outcome {
  std::string log;
  ScreenModel screen;
  MonthTotal totals[kMonthSlots];
  int64_t grandTotal;
};

class LinePathTest : public ::testing::Test {
 protected:

  // Everything starts at zero. The reference path needs this for grandTotal, which it adds to but
  // does not clear itself.
  static std::unique_ptr<RatemarkRun> NewRun() {
    auto run = std::make_unique<RatemarkRun>();
    std::memset(static_cast<void*>(run.get()), 0, sizeof *run);
    return run;
  }

  // The program as it is, from HOST.DAT and ACCESS.LOG to the summary.
  Outcome Fast(const std::string& hostDat, const std::string& log, bool showAll, FixedToday today) {
    WriteFile("HOST.DAT", hostDat);
    WriteFile("ACCESS.LOG", log);
    fast_ = NewRun();
    static char program[] = "ratemark", one[] = "1";
    char* argv[] = {program, one, nullptr};
    // With a count of 2 the program sees the argument "1" and shows every line; with 1 it sees its
    // own name alone. The run replaces ACCESS.LOG, which is read back below.
    EXPECT_EQ(RunRatemark(*fast_, showAll ? 2 : 1, argv, &today), 0);
    Outcome outcome{ReadFile("ACCESS.LOG"), CurrentScreen(), {}, fast_->grandTotal};
    std::memcpy(outcome.totals, fast_->monthTotals, sizeof outcome.totals);
    return outcome;
  }

  // The same steps with the plain definition, over the table the fast run read.
  Outcome Reference(const std::string& log, bool showAll, FixedToday today) {
    WriteFile("REF.LOG", log);
    auto run = NewRun();
    // Fast has to run first, with the same host file: its run object, kept in fast_, supplies the
    // table. The reading of HOST.DAT is therefore shared by both paths and not compared.
    run->hostTable = fast_->hostTable;
    run->showAllLines = showAll;
    // Without this, a header left from the run before could pass for one already on the new
    // screen, and the first header of the same date would be skipped.
    referenceHeader = {};
    ClearMonthTotals(*run);
    AccessLogReader reader;
    EXPECT_TRUE(reader.Open("REF.LOG").Ok());
    DurableFile copy;
    EXPECT_TRUE(copy.Create("REF.TEL", 0644).Ok());
    // From here on the steps around the line loop must draw what the whole program draws, since
    // the full screens are compared at the end.
    OpenScreen();
    ClearScreen();
    ShowCursor(0);
    SetToday(*run, today.year, today.month, today.day);
    SetTextColor(kCyan);
    EXPECT_EQ(ReferenceLineLoop(*run, reader, copy), Status::End);
    EXPECT_TRUE(copy.Finish().Ok());
    PrintSummary(*run);
    Print("\n");
    ShowCursor(1);
    Outcome outcome{ReadFile("REF.TEL"), CurrentScreen(), {}, run->grandTotal};
    std::memcpy(outcome.totals, run->monthTotals, sizeof outcome.totals);
    return outcome;
  }

  void ExpectSame(unsigned seed, bool chronological, bool showAll) {
    Generator generate(seed);
    // Values in braces are evaluated from left to right, so the three draws come in a fixed order
    // and a seed keeps its date.
    const FixedToday today{static_cast<int16_t>(1990 + generate.Below(5)), static_cast<int16_t>(1 + generate.Below(12)),
                           static_cast<int16_t>(1 + generate.Below(28))};
    std::string hostDat = generate.HostDat();
    std::string log = generate.Log(chronological, 1500, today.year % 100, today.month, today.day);
    std::string what = "seed " + std::to_string(seed) + (chronological ? " chronological" : " random order") +
                       (showAll ? ", every line shown" : "");
    Outcome fast = Fast(hostDat, log, showAll, today);
    Outcome reference = Reference(log, showAll, today);
    EXPECT_EQ(fast.log, reference.log) << what;
    EXPECT_TRUE(fast.screen == reference.screen) << what;
    EXPECT_EQ(fast.grandTotal, reference.grandTotal) << what;
    for (int month = 0; month < kMonthSlots; ++month) {
      EXPECT_EQ(fast.totals[month].chargeYen, reference.totals[month].chargeYen) << what << ", month " << month;
      EXPECT_EQ(fast.totals[month].accessSeconds, reference.totals[month].accessSeconds) << what;
      EXPECT_EQ(fast.totals[month].plan1800Calls, reference.totals[month].plan1800Calls) << what;
      EXPECT_EQ(fast.totals[month].plan3600Calls, reference.totals[month].plan3600Calls) << what;
    }
  }

  TestDirectory scratch_{"line_path_test", TestDirectory::kEnter};
  std::unique_ptr<RatemarkRun> fast_;
};

TEST_F(LinePathTest, ChronologicalLogsGiveTheSameLogScreenAndTotals) {
  // Each call builds a new generator, so both ways of showing a seed's log work on the same table
  // and the same lines.
  for (unsigned seed = 1; seed <= 12; ++seed) {
    ExpectSame(seed, true, false);
    ExpectSame(seed, true, true);
  }
}

TEST_F(LinePathTest, RandomOrderLogsGiveTheSameLogScreenAndTotals) {
  for (unsigned seed = 101; seed <= 112; ++seed) {
    ExpectSame(seed, false, false);
    ExpectSame(seed, false, true);
  }
}

// Headers over a today's line whose double-byte characters straddle the
// header's, put off and written only at the end.
TEST_F(LinePathTest, HeadersOverADoubleByteLineInRowOne) {
  Generator generate(7);
  std::string hostDat = generate.HostDat();
  auto line = [](const char* name, const char* date) {
    std::string text = Sjis(name);
    text.resize(22, ' ');
    return text + date + " 10:00:00  ONLINE     2400bps 00:01:00\r\n";
  };
  const FixedToday today{1992, 3, 4};
  for (bool showAll : {false, true}) {
    // The first line bears today's date and is printed even when showAll is false. The three older
    // ones then only write headers, each over the last, at the top left. With showAll every line
    // is printed and no header appears.
    std::string log = line("N日経ＭＩＸ", "92/03/04") + line("ASCII", "91/01/01") + line("ASCII", "91/01/02") +
                      line("ASCII", "91/01/03");
    Outcome fast = Fast(hostDat, log, showAll, today);
    Outcome reference = Reference(log, showAll, today);
    EXPECT_EQ(fast.log, reference.log);
    EXPECT_TRUE(fast.screen == reference.screen) << ScreenText(fast.screen) << "\n" << ScreenText(reference.screen);
  }
}

// Lines that cross the reader's 64 KB reads, at every offset near the
// boundary, a CR just before it with its LF after it among them: the line
// there starts a new day (a new header) past the carriers' closing days (a
// new billing month), and the lines after it a new year.
TEST_F(LinePathTest, LinesAcrossReadBoundariesGiveTheSameLogScreenAndTotals) {
  constexpr size_t kRead = 64 * 1024;
  Generator generate(31);
  std::string hostDat = generate.HostDat();
  const FixedToday today{1992, 1, 3};
  const std::string crossing = "ASCII" + std::string(17, ' ') + "91/12/29 10:00:00  ONLINE     2400bps 00:01:00";
  std::vector<size_t> starts;
  // Adding 3 before the cast and taking it off after keeps a negative k out of the unsigned type.
  // The boundary then falls 32 to 38 bytes into the crossing line, in and around its time of day.
  for (int k = -3; k <= 3; ++k) starts.push_back(kRead - 35 + static_cast<size_t>(k + 3) - 3);
  // The crossing line has 68 bytes, so with k = 0 it starts at 65467, its CR is byte 65535, the
  // last of the first read, and its LF opens the next. The other values move that pair up to two
  // bytes either way.
  for (int k = -2; k <= 2; ++k) starts.push_back(kRead - crossing.size() - 1 + static_cast<size_t>(k + 2) - 2);
  for (const size_t start : starts) {
    std::string log;
    int day = 1, month = 1;
    while (log.size() < kRead - 300) {
      log += generate.Line(91, month, day) + (generate.OneIn(10) ? "\n" : "\r\n");
      if (generate.OneIn(40) && ++day > 28) day = 1, month = month % 12 + 1;
    }
    while (start - log.size() > 80) log += std::string(48, 'P') + "\r\n";
    // The 50-byte filler lines stop once 80 bytes or fewer remain, which leaves at least 31. This
    // line thus has 29 to 78 letters and is never empty, which would end the pricing before the
    // crossing line.
    log += std::string(start - log.size() - 2, 'Q') + "\r\n";  // a line of its own, priced as none
    ASSERT_EQ(log.size(), start);
    log += crossing + "\r\n";
    // The dates go round January 1 to 5, so today's, the 3rd, comes up in every fifth line and
    // puts printed lines among the headers.
    for (int k = 0; k < 40; ++k) log += generate.Line(92, 1, 1 + k % 5) + "\r\n";
    for (bool showAll : {false, true}) {
      const std::string what = "crossing line at " + std::to_string(start) + (showAll ? ", every line shown" : "");
      Outcome fast = Fast(hostDat, log, showAll, today);
      Outcome reference = Reference(log, showAll, today);
      EXPECT_EQ(fast.log, reference.log) << what;
      EXPECT_TRUE(fast.screen == reference.screen) << what;
      EXPECT_EQ(fast.grandTotal, reference.grandTotal) << what;
      for (int slot = 0; slot < kMonthSlots; ++slot)
        EXPECT_EQ(fast.totals[slot].chargeYen, reference.totals[slot].chargeYen) << what << ", month " << slot;
    }
  }
}

// Logs longer than the copy's 256 KB buffer: the lines that meet its end,
// with less room left than the line buffer's, go in by the general write;
// long stretches of common lines, taken many at a time, fill it to the end.
TEST_F(LinePathTest, LinesAcrossTheCopysBufferEndGiveTheSameLog) {
  for (unsigned seed = 301; seed <= 306; ++seed) {
    Generator generate(seed);
    const FixedToday today{1992, 3, 4};
    const std::string hostDat = generate.HostDat();
    // Seeds 304 to 306 keep only lines of the common lengths, which gives the long stretches; 301
    // to 303 mix in every kind but the empty line.
    const bool commonOnly = seed > 303;
    std::string log;
    while (log.size() < 600 * 1024) {
      const std::string line = generate.Line(91, 1 + generate.Below(12), 1 + generate.Below(28));
      // 0xC3 is the Shift-JIS byte of ﾃ, with which the generated plan marks begin. The length
      // alone also lets in lines already priced, as they have 68 bytes too.
      const bool common = (line.size() == 67 || line.size() == 68) && line.find('\xC3') == std::string::npos;
      if (commonOnly && !common) continue;
      if (!line.empty()) log += line + "\r\n";  // an empty line would end the lines
    }
    Outcome fast = Fast(hostDat, log, false, today);
    Outcome reference = Reference(log, false, today);
    EXPECT_EQ(fast.log, reference.log) << seed;
    EXPECT_EQ(fast.grandTotal, reference.grandTotal) << seed;
  }
}

// A second run over the annotated log prices nothing anew.
TEST_F(LinePathTest, AnAnnotatedLogGivesTheSameAgain) {
  for (unsigned seed = 201; seed <= 204; ++seed) {
    Generator generate(seed);
    const FixedToday today{1992, 3, 4};
    std::string hostDat = generate.HostDat();
    std::string log = generate.Log(seed % 2 == 0, 1500, 92, 3, 4);
    // The first run's output is the second run's input. Lines with a yen sign at column 67 now
    // have their charge read back, while those given a blank field are cut to 59 bytes and looked
    // up again.
    std::string annotated = Fast(hostDat, log, false, today).log;
    Outcome fast = Fast(hostDat, annotated, false, today);
    Outcome reference = Reference(annotated, false, today);
    EXPECT_EQ(fast.log, reference.log) << seed;
    EXPECT_TRUE(fast.screen == reference.screen) << seed;
    EXPECT_EQ(fast.grandTotal, reference.grandTotal) << seed;
  }
}

}  // namespace
