#include "annotator/annotate_line.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "annotator/ratemark_texts.h"
#include "annotator/tariff.h"
#include "text/byte_blocks.h"
#include "text/number_text.h"

namespace {

constexpr size_t kNormalLength = 59;
constexpr size_t kFieldLength = 9;
constexpr size_t kPricedLength = kNormalLength + kFieldLength;
constexpr size_t kPricedMarkColumn = kPricedLength - 1;

bool IsDigit(char byte) { return byte >= '0' && byte <= '9'; }

// The bytes of a field that lie within the line; beyond it there are none.
template <class Call>
std::string_view Field(const Call& run, size_t column, size_t width) {
  if (column >= run.lineLength) return {};
  size_t count = run.lineLength - column < width ? run.lineLength - column : width;
  return {run.lineBuffer + column, count};
}

// Two digits, as ZQT writes them, need no general reader.
bool TwoDigits(std::string_view field) {
  return field.size() == 2 && IsDigit(field[0]) && IsDigit(field[1]);
}

int32_t TwoDigitValue(std::string_view field) { return (field[0] - '0') * 10 + (field[1] - '0'); }

template <class Call>
int32_t FieldNumber(const Call& run, size_t column, size_t width) {
  std::string_view field = Field(run, column, width);
  if (TwoDigits(field)) return TwoDigitValue(field);
  return ReadPlainNumber(field.data(), field.size());
}

// A two-byte field, read without a call when it holds two digits.
template <class Call>
[[gnu::always_inline]] inline int32_t TwoByteNumber(const Call& run, size_t column) {
  const char* field = run.lineBuffer + column;
  if (column + 2 <= run.lineLength && IsDigit(field[0]) && IsDigit(field[1]))
    return (field[0] - '0') * 10 + (field[1] - '0');
  return FieldNumber(run, column, 2);
}

constexpr size_t kHourColumn = 31;

template <class Call>
int16_t CallHour(const Call& run) {
  const char* hour = run.lineBuffer + kHourColumn;
  if (run.lineLength >= kHourColumn + 2 && IsDigit(hour[0]) && IsDigit(hour[1]))
    return static_cast<int16_t>((hour[0] - '0') * 10 + (hour[1] - '0'));
  std::string_view field = Field(run, kHourColumn, 2);
  return static_cast<int16_t>(ReadSignedNumber(field.data(), field.size()));
}

// Three two-digit numbers in eight bytes, at 0-1, 3-4 and 6-7, as ZQT
// writes a date and a time: all six digits tested and read at once, each
// pair's value put in the low byte of its three, so the values lie 24 bits
// apart. False when one is not a digit (or on a big-endian machine): read
// them one by one.
[[gnu::always_inline]] inline bool PairValues(const char* at, uint64_t& pairs) {
  if constexpr (std::endian::native != std::endian::little) return false;
  constexpr uint64_t kDigitBytes = 0xFFFF00FFFF00FFFFu;  // the bytes tested
  constexpr uint64_t kThrees = 0x3030003030003030u;
  constexpr uint64_t kAboveNine = 0x7676007676007676u;  // 0x7F - 9 in each
  constexpr uint64_t kHighBits = 0x8080008080008080u;
  uint64_t bytes;
  std::memcpy(&bytes, at, sizeof bytes);
  // A digit less 0x30 is at most 9: adding 0x76 leaves its high bit clear.
  // A byte with the high bit set already fails by the second term, whatever
  // its carry does to the next.
  const uint64_t digits = (bytes & kDigitBytes) ^ kThrees;
  if ((((digits + kAboveNine) | digits) & kHighBits) != 0) return false;
  // Each pair's tens times 10 plus its units.
  pairs = (digits & 0x00FF0000FF0000FFu) * 10 + (digits >> 8 & 0x00FF0000FF0000FFu);
  return true;
}

// PairValues' values of six bytes known to be digits (on a little-endian
// machine; elsewhere PairValues refuses every field first).
[[gnu::always_inline]] inline uint64_t PairsOfDigits(const char* at) {
  uint64_t bytes;
  std::memcpy(&bytes, at, sizeof bytes);
  const uint64_t digits = bytes ^ 0x3030303030303030u;  // a digit's value in its byte; the rest unused
  return (digits & 0x00FF0000FF0000FFu) * 10 + (digits >> 8 & 0x00FF0000FF0000FFu);
}

// A duration "hh:mm:ss" in seconds, read as PairValues reads it. One
// product sums hours x 3600, minutes x 60 and seconds in its bits 48 to 66;
// the other terms lie below bit 38 and from bit 72.
[[gnu::always_inline]] inline uint32_t SecondsOfPairs(uint64_t pairs) {
  __extension__ typedef unsigned __int128 Product;  // GCC's and clang's, one multiply on x86-64
  constexpr uint64_t kWeights = uint64_t{3600} << 48 | uint64_t{60} << 24 | 1;
  const Product product = static_cast<Product>(pairs) * kWeights;
  return static_cast<uint32_t>(product >> 48) & 0x7FFFF;
}

[[gnu::always_inline]] inline bool DurationSeconds(const char* at, uint32_t& seconds) {
  uint64_t pairs;
  if (!PairValues(at, pairs)) return false;
  seconds = SecondsOfPairs(pairs);
  return true;
}

constexpr size_t kDateColumn = 22;  // "yy/mm/dd"

// Whether the date "yy/mm/dd", the hour after it and the duration
// "hh:mm:ss" at `durationColumn` hold digits where ZQT writes them: sixteen
// bytes from each tested at once.
bool FieldsAreDigits(const char* line, size_t durationColumn) {
  using namespace byte_blocks;
  static_assert(kHourColumn == kDateColumn + 9);
  // Each digit less '0' is at most 9, and below '0' a byte wraps round to
  // above it; any other byte passes.
  static constexpr Block kDateZeros = {'0', '0', 0, '0', '0', 0, '0', '0', 0, '0', '0', 0, 0, 0, 0, 0};
  static constexpr Block kDateNines = {9, 9, 255, 9, 9, 255, 9, 9, 255, 9, 9, 255, 255, 255, 255, 255};
  static constexpr Block kDurationZeros = {'0', '0', 0, '0', '0', 0, '0', '0', 0, 0, 0, 0, 0, 0, 0, 0};
  static constexpr Block kDurationNines = {9, 9, 255, 9, 9, 255, 9, 9, 255, 255, 255, 255, 255, 255, 255, 255};
  Block date, duration;
  std::memcpy(&date, line + kDateColumn, sizeof date);
  std::memcpy(&duration, line + durationColumn, sizeof duration);
  return HitBits((date - kDateZeros <= kDateNines) & (duration - kDurationZeros <= kDurationNines)) == 0xFFFF;
}

// What FullYear adds to each two-digit year.
struct Centuries {
  uint16_t of[100];
};

constexpr Centuries MakeCenturies() {
  Centuries centuries{};
  for (int32_t year = 0; year < 100; ++year) centuries.of[year] = static_cast<uint16_t>(FullYear(year) - year);
  return centuries;
}

constexpr Centuries kCenturies = MakeCenturies();

// The date's three pairs of digits as PairValues gives them: a year from
// 1980 to 2079, a month and a day of at most two digits, which lie where a
// DateKey has them.
template <class Call>
void SetCallDate(Call& run, uint64_t pairs) {
  // The year's two digits become FullYear's four in place.
  const DateKey date = (pairs + kCenturies.of[pairs & 0xFF]) | kDateMark;
  run.callDate = date;
  run.callYear = YearOf(date);
  run.callMonth = MonthOf(date);
  run.callDay = DayOf(date);
  run.callHoliday = run.hostRates.Holiday(run.callYear, run.callMonth, run.callDay);
}

template <class Call>
void ReadCallDateByField(Call& run) {
  run.callYear = FullYear(TwoByteNumber(run, 22));
  run.callMonth = static_cast<int16_t>(TwoByteNumber(run, 25));
  run.callDay = static_cast<int16_t>(TwoByteNumber(run, 28));
  run.callDate = KeyOfDate(run.callYear, run.callMonth, run.callDay);
  run.callHoliday = run.hostRates.Holiday(run.callYear, run.callMonth, run.callDay);
}

// A log's calls come a day at a time: the same eight bytes there give the
// same date as the last line's, read as they may be.
template <class Call>
void ReadCallDate(Call& run) {
  constexpr size_t kDateLength = 8;
  run.dateRepeated = false;
  if (run.lineLength < kDateColumn + kDateLength) {
    run.keptDateBytes = kNoDateBytes;
    ReadCallDateByField(run);
    return;
  }
  uint64_t bytes;
  std::memcpy(&bytes, run.lineBuffer + kDateColumn, sizeof bytes);
  run.dateRepeated = bytes != kNoDateBytes && bytes == run.keptDateBytes;
  if (run.dateRepeated) return;
  uint64_t pairs;
  if (PairValues(run.lineBuffer + kDateColumn, pairs)) {
    SetCallDate(run, pairs);
  } else {
    ReadCallDateByField(run);
  }
  run.keptDateBytes = bytes;
}

// ZQT's two raw forms: 68 bytes, or 67 with the duration one column to the
// left and no blank before it.
constexpr size_t kRaw68Length = 68;
constexpr size_t kRaw67Length = 67;
constexpr size_t kDroppedColumn = 41;  // the first of nine bytes the normal form drops
constexpr size_t kKeptColumn = 50;     // the first raw column after them
constexpr size_t kRaw67DurationColumn = 59;
constexpr size_t kDurationColumn = 51;  // of the normal form, after a blank

// A memmove of a few bytes known at compile time, done inline: all of them
// read before any is written.
template <size_t count>
void MoveUp(char* to, const char* from) {
  char bytes[count];
  std::memcpy(bytes, from, count);
  std::memcpy(to, bytes, count);
}

// Both raw forms lose their nine bytes; the rest moves up in place.
template <class Call>
void Normalise(Call& run) {
  char* line = run.lineBuffer;
  bool raw68 = run.lineLength == kRaw68Length && line[kPricedMarkColumn] != ' ' &&
               line[kPricedMarkColumn] != kYenSign;
  bool raw67 = run.lineLength == kRaw67Length;
  if (!raw68 && !raw67) return;
  if (raw68) {
    MoveUp<kRaw68Length - kKeptColumn>(line + kDroppedColumn, line + kKeptColumn);
  } else {
    MoveUp<kRaw67DurationColumn - kKeptColumn>(line + kDroppedColumn, line + kKeptColumn);
    MoveUp<kRaw67Length - kRaw67DurationColumn>(line + kDurationColumn, line + kRaw67DurationColumn);
    line[kDurationColumn - 1] = ' ';
  }
  run.lineLength = kNormalLength;
}

template <class Call>
void ReadDuration(Call& run) {
  if (run.lineLength >= kDurationColumn + 8 && DurationSeconds(run.lineBuffer + kDurationColumn, run.callDuration))
    return;
  uint32_t hours = static_cast<uint32_t>(TwoByteNumber(run, kDurationColumn));
  uint32_t minutes = static_cast<uint32_t>(TwoByteNumber(run, kDurationColumn + 3));
  uint32_t seconds = static_cast<uint32_t>(TwoByteNumber(run, kDurationColumn + 6));
  run.callDuration = hours * 3600 + minutes * 60 + seconds;
}


constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The field of each charge below 10,000 yen, by its tens, and the CR LF
// after it, in one block: the digits right-aligned, the leading zeros
// blanks. Charges come in tens of yen, and most are below that.
constexpr uint32_t kShortTens = 1000;
constexpr size_t kShortFieldBlock = 16;
struct ShortChargeFields {
  char block[kShortTens][kShortFieldBlock];
};

constexpr ShortChargeFields MakeShortChargeFields() {
  ShortChargeFields fields{};
  for (uint32_t tens = 0; tens < kShortTens; ++tens) {
    char* block = fields.block[tens];
    for (size_t at = 0; at < kShortFieldBlock; ++at) block[at] = ' ';
    uint32_t charge = 10 * tens;
    for (size_t at = kFieldLength - 2;; --at) {
      block[at] = static_cast<char>('0' + charge % 10);
      charge /= 10;
      if (charge == 0) break;
    }
    block[kFieldLength - 1] = kYenSign;
    block[kFieldLength] = '\r';
    block[kFieldLength + 1] = '\n';
  }
  return fields;
}

constexpr ShortChargeFields kShortChargeFields = MakeShortChargeFields();

// The charge right-aligned in eight bytes, then the yen sign. A charge has
// at most eight digits.
void WriteChargeField(char* field, int32_t callCharge) {
  uint32_t charge = static_cast<uint32_t>(callCharge);
  std::memset(field, ' ', kFieldLength - 1);
  field[kFieldLength - 1] = kYenSign;
  size_t at = kFieldLength - 1;
  // Two digits a step.
  while (charge >= 10 && at >= 2) {
    std::memcpy(field + at - 2, kPairs + 2 * (charge % 100), 2);
    at -= 2;
    charge /= 100;
  }
  // A last single digit, or the zero of no charge; a ninth digit is cut.
  if ((charge != 0 || at == kFieldLength - 1) && at > 0) field[--at] = static_cast<char>('0' + charge % 10);
}

// The line end after a field.
void EndField(char* field) {
  field[kFieldLength] = '\r';
  field[kFieldLength + 1] = '\n';
}

// The field of a charge of `tens` tens of yen, and the line end.
void WriteTensField(char* field, uint32_t tens) {
  if (tens >= kShortTens) {
    WriteChargeField(field, static_cast<int32_t>(10 * tens));
    EndField(field);
    return;
  }
  std::memcpy(field, kShortChargeFields.block[tens], kShortFieldBlock);
}

// The field of a price of any kind but kUnits; the call's charge.
int32_t WriteOtherField(char* field, const CallPrice& price, uint32_t duration) {
  const RatemarkTexts& texts = Texts();
  switch (price.kind) {
    case PriceKind::kNone:
      std::memset(field, ' ', kFieldLength);
      return 0;
    case PriceKind::kPlan1800:
      std::memcpy(field, texts.plan1800Field.data(), kFieldLength);
      return 0;
    case PriceKind::kPlan3600:
      std::memcpy(field, texts.plan3600Field.data(), kFieldLength);
      return 0;
    case PriceKind::kPlan3601:
      std::memcpy(field, texts.plan3601Field.data(), kFieldLength);
      return 0;
    case PriceKind::kUnits:
    case PriceKind::kComputed:
      break;
  }
  const int32_t charge = ComputeCharge(price.rate, duration);
  WriteChargeField(field, charge);
  return charge;
}

// The charge field of a call of `duration` seconds at `price`, written at
// `field`, and a CR LF after it; kShortFieldBlock bytes there may be
// written. The call's charge.
int32_t WriteField(char* field, const CallPrice& price, uint32_t duration) {
  // Most calls are charged from whole units: tested first, not through the
  // switch's table.
  if (price.kind == PriceKind::kUnits) {
    const uint32_t tens = TensOf(price, duration);
    WriteTensField(field, tens);
    return static_cast<int32_t>(10 * tens);
  }
  const int32_t charge = WriteOtherField(field, price, duration);
  EndField(field);
  return charge;
}

template <class Call>
void Annotate(Call& run, const HostMatcher& matcher, const HostRates& rates) {
  ReadCallDate(run);
  static_assert(sizeof run.lineBuffer >= HostMatcher::kRoomLength);
  run.hostIndex = matcher.MatchInRoom(run.lineBuffer, run.lineLength);
  Normalise(run);
  ReadDuration(run);
  run.callRate = 0;
  run.appendedField = PriceKind::kNone;
  if (run.lineLength >= kPricedLength && run.lineBuffer[kPricedMarkColumn] == kYenSign) {
    run.callCharge = FieldNumber(run, kNormalLength, kFieldLength);
    return;
  }
  if (run.lineLength > kNormalLength) run.lineLength = kNormalLength;
  static_assert(kNormalLength + kShortFieldBlock <= sizeof run.lineBuffer);
  const CallPrice price = rates.SelectPrice(run.hostIndex, CallHour(run), run.callHoliday);
  run.callRate = price.rate;
  run.appendedField = price.kind;
  run.callCharge = WriteField(run.lineBuffer + run.lineLength, price, run.callDuration);
  run.lineLength += kFieldLength;
}

// The common line's form, told by its length and its byte 67.
enum class CommonForm { kRaw68, kRaw67, kPriced, kBlankField };

CommonForm FormOf(const char* line, size_t length) {
  if (length == kRaw67Length) return CommonForm::kRaw67;
  if (line[kPricedMarkColumn] == kYenSign) return CommonForm::kPriced;
  return line[kPricedMarkColumn] == ' ' ? CommonForm::kBlankField : CommonForm::kRaw68;
}

size_t DurationColumnOf(CommonForm form) {
  switch (form) {
    case CommonForm::kRaw68:
      return kRaw68Length - 8;
    case CommonForm::kRaw67:
      return kRaw67DurationColumn;
    default:
      return kDurationColumn;
  }
}

void Copy16(char* to, const char* from) { CopyBlocks<16>(to, from); }

// The normal form of the line at `out`: the same moves as Normalise, made
// from the read buffer in whole blocks, each later one over the bytes an
// earlier one put past its place.
void WriteNormalForm(CommonForm form, const char* line, char* out) {
  switch (form) {
    case CommonForm::kRaw68:
      CopyBlocks<48>(out, line);
      Copy16(out + kDroppedColumn, line + kKeptColumn);
      Copy16(out + kDroppedColumn + 2, line + kKeptColumn + 2);
      return;
    case CommonForm::kRaw67:
      CopyBlocks<48>(out, line);
      Copy16(out + kDroppedColumn, line + kKeptColumn);
      out[kDurationColumn - 1] = ' ';
      std::memcpy(out + kDurationColumn, line + kRaw67DurationColumn, kRaw67Length - kRaw67DurationColumn);
      return;
    default:
      CopyBlocks<64>(out, line);
      return;
  }
}

}  // namespace

void AnnotateLine(RatemarkRun& run) { Annotate(run, run.hostMatcher, run.hostRates); }

bool AnnotateCommonLine(RatemarkRun& run, const char* __restrict line, size_t length, char* __restrict out) {
  const CommonForm form = FormOf(line, length);
  // Every field is checked before anything of the run changes. A priced
  // line's hour is not read, but is ZQT's all the same.
  const size_t durationColumn = DurationColumnOf(form);
  if (!FieldsAreDigits(line, durationColumn)) return false;
  run.callDuration = SecondsOfPairs(PairsOfDigits(line + durationColumn));
  const char* hour = line + kHourColumn;
  uint64_t dateBytes;
  std::memcpy(&dateBytes, line + kDateColumn, sizeof dateBytes);
  // Its date's digits are never kNoDateBytes.
  const bool sameDate = dateBytes == run.keptDateBytes;

  run.dateRepeated = sameDate;
  if (!sameDate) {
    SetCallDate(run, PairsOfDigits(line + kDateColumn));
    run.keptDateBytes = dateBytes;
  }
  run.hostIndex = run.hostMatcher.MatchInRoom(line, length, kCommonLineReadable);
  if (form == CommonForm::kPriced) {
    run.callRate = 0;
    run.appendedField = PriceKind::kNone;
    run.callCharge = ReadPlainNumber(line + kNormalLength, kFieldLength);
    CopyBlocks<sizeof run.lineBuffer>(out, line);  // its CR LF with it
    return true;
  }
  WriteNormalForm(form, line, out);
  const uint8_t callHour = static_cast<uint8_t>((hour[0] - '0') * 10 + (hour[1] - '0'));  // 0 to 99
  const CallPrice& price = run.hostRates.PriceOfMatch(static_cast<uint16_t>(run.hostIndex), callHour, run.callHoliday);
  run.callRate = price.rate;
  run.appendedField = price.kind;
  char* field = out + kNormalLength;
  static_assert(kNormalLength + kShortFieldBlock <= kCommonLineRoom);
  run.callCharge = WriteField(field, price, run.callDuration);
  return true;
}
