/*
 * Checks the number readers against tables of texts and values, against strtof on seeded random
 * texts, and under a decimal-comma locale. Table and random texts go through ReadExact, which
 * gives the reader a heap copy with nothing behind it, while the length and locale tests call the
 * readers directly. ReadSecondsCode results from the tables and random texts are compared bit by
 * bit. The strtof test needs LC_NUMERIC to be "C", so the locale test must set it back on every
 * way out.
 */
#include "text/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The text in a heap block of exactly its length, so the address sanitizer
// catches any read past it.
std::unique_ptr<char[]> ExactCopy(const std::string& text) {
  // An empty text still gives a pointer that is not null, to a block of no bytes. The terminating
  // zero is left out on purpose: a reader that leaned on one would step outside the block.
  std::unique_ptr<char[]> copy(new char[text.size()]);
  std::memcpy(copy.get(), text.data(), text.size());
  return copy;
}

template <typename Reader>
auto ReadExact(Reader reader, const std::string& text) {
  // The temporary copy lives until the full expression ends, so it outlasts the call. The result
  // is returned by value and must not point into the text.
  return reader(ExactCopy(text).get(), text.size());
}

struct WholeCase {
  const char* text;
  int32_t value;
};

void ExpectWhole(int32_t (*reader)(const char*, size_t),
                 std::initializer_list<WholeCase> cases) {
  for (const WholeCase& c : cases) {
    // The case's text becomes a std::string here and so ends at its first zero byte; texts with a
    // zero inside cannot be tested this way.
    EXPECT_EQ(ReadExact(reader, c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(ReadPlainNumber, BlanksThenDigitsWithoutSign) {
  // Saturation is decided before each digit is added. At 214748364, a 7 still fits and gives
  // 2147483647, but an 8 does not and gives kMax, where further digits leave it.
  ExpectWhole(ReadPlainNumber, {
      {"", 0}, {" ", 0}, {"5", 5}, {"  5", 5}, {"05", 5}, {"90", 90},
      {"+5", 0}, {"-5", 0}, {"\t5", 0}, {" \t5", 0},
      {"22.5", 22}, {"22,5", 22}, {"5 6", 5}, {"12a", 12}, {"1e3", 1},
      {"0x10", 0}, {"  120\\", 120},
      {"2147483647", kMax}, {"2147483648", kMax}, {"9999999999", kMax},
      {"99999999999999999999999", kMax},
  });
}

TEST(ReadSignedNumber, BlanksThenSignThenDigits) {
  // Blanks are skipped only before the sign, so "- 5" finds no digit and gives 0. The magnitude
  // saturates before it is negated, which makes the lowest result -kMax, not INT32_MIN.
  ExpectWhole(ReadSignedNumber, {
      {"", 0}, {"23", 23}, {" 8", 8}, {"+5", 5}, {"-5", -5}, {"  -12", -12},
      {"\t5", 0}, {"- 5", 0}, {"+-5", 0}, {"-", 0}, {"+", 0},
      {"22.5", 22}, {"22,5", 22}, {"9999999999", kMax},
      {"-9999999999", -kMax},
  });
}

TEST(ReadClosingDay, BlanksAndTabsThenSignThenDigits) {
  // A line end is not skipped in front but does end the number, so a line can be passed with its
  // "\n" still on it.
  ExpectWhole(ReadClosingDay, {
      {"", 0}, {"\n", 0}, {"5\n", 5}, {"31\n", 31}, {"100", 100},
      {"\t5", 5}, {" \t 7\n", 7}, {"+5", 5}, {"-5", -5}, {"\t-", 0},
      {"5a", 5}, {"22.5", 22}, {"9999999999", kMax},
  });
}

TEST(WholeNumberReaders, StopAtTheGivenLength) {
  const char text[] = "12345";
  EXPECT_EQ(ReadPlainNumber(text, 2), 12);
  EXPECT_EQ(ReadSignedNumber(text, 3), 123);
  EXPECT_EQ(ReadClosingDay(text, 0), 0);
  // With length 3 the reader sees "2.5" and must not take the "e3" that lies behind it in memory.
  EXPECT_EQ(ReadSecondsCode("2.5e3", 3), 2.5f);
  EXPECT_EQ(ReadSecondsCode("2.5e3", 4), 2.5f);  // "2.5e" has no exponent
}

// Bit patterns, so that the sign of a zero counts too.
void ExpectSameFloat(float got, float want, const std::string& text) {
  EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(want))
      << '"' << text << "\" read as " << got << ", want " << want;
}

TEST(ReadSecondsCode, DecimalNumbersAsTheTableHoldsThem) {
  // Out-of-range texts are settled by the place of the first non-zero digit plus the exponent:
  // "1e39" gives 0 + 39, so infinity, and "1e-50" gives 0 - 50, so zero. That is why the rows with
  // long runs of zeros pair them with large exponents. 16777217 lies midway between the floats
  // 16777216 and 16777218.
  const struct {
    const char* text;
    float value;
  } cases[] = {
      {"", 0.0f}, {"\n", 0.0f}, {"180\n", 180.0f}, {"22.5\n", 22.5f},
      {"16.5", 16.5f}, {"3601\n", 3601.0f}, {"  5", 5.0f}, {"+5", 5.0f},
      {"-5", -5.0f}, {"-0", -0.0f}, {"\t5", 0.0f}, {"+ 5", 0.0f},
      {".5", 0.5f}, {"-.5", -0.5f}, {"5.", 5.0f}, {".", 0.0f}, {"-.", 0.0f},
      {"0.1", 0.1f}, {"1e3", 1000.0f}, {"1E3", 1000.0f}, {"1e+2", 100.0f},
      {"2.5e-1", 0.25f}, {".5e1", 5.0f}, {"5.e1", 50.0f},
      {"1e", 1.0f}, {"1e+", 1.0f}, {"1e-", 1.0f}, {"1.5E", 1.5f},
      {"e5", 0.0f}, {"1..5", 1.0f}, {"1.5.5", 1.5f}, {"1e5e5", 1e5f},
      {"inf", 0.0f}, {"nan", 0.0f}, {"-infinity", 0.0f}, {"0x10", 0.0f},
      {"16.5abc", 16.5f}, {"22,5", 22.0f},
      {"3.4028235e38", std::numeric_limits<float>::max()},
      {"3.40282357e38", kInf}, {"1e39", kInf}, {"-1e39", -kInf},
      {"1e-40", 1e-40f}, {"1e-50", 0.0f}, {"-1e-50", -0.0f},
      {"1e99999999999", kInf}, {"1e-99999999999", 0.0f},
      {"0e99999999999", 0.0f},
      {"0.00000000000000000000000000000000000000000000001e47", 1.0f},
      {"00000000000000000000000000000000000000000000000001e39", kInf},
      {"1000000000000000000000e-70", 0.0f},
      {"16777217", 16777216.0f},  // halfway: to even
      {"16777219", 16777220.0f},
  };
  for (const auto& c : cases) {
    ExpectSameFloat(ReadExact(ReadSecondsCode, c.text), c.value, c.text);
  }
}

// strtof in the "C" locale is the yardstick: over an alphabet without
// letters it accepts nothing our reader refuses.
TEST(ReadSecondsCode, RoundsAsStrtofDoes) {
  // strtof takes its decimal point from LC_NUMERIC, so under another locale the expected values
  // themselves would change.
  ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  // The fixed seed repeats the same texts on each run with the same standard library, so a failure
  // can be reproduced.
  std::mt19937 random(20240518);
  const char alphabet[] = "0123456789.eE+- ";
  // Gives 0 to count - 1. A count of 0 would wrap around, so callers pass at least 1.
  auto pick = [&](size_t count) {
    return std::uniform_int_distribution<size_t>(0, count - 1)(random);
  };
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    if (round % 2 == 0) {
      size_t length = pick(12);
      for (size_t i = 0; i < length; ++i) {
        // sizeof counts the literal's terminating zero; the - 1 keeps it from being picked.
        text += alphabet[pick(sizeof alphabet - 1)];
      }
    } else {
      // Long mantissas near float precision, with exponents near the ends
      // of the float range.
      size_t digits = 1 + pick(40);
      for (size_t i = 0; i < digits; ++i) {
        text += static_cast<char>('0' + pick(10));
      }
      // The + 1 lets the point also land behind the last digit, as in "12.".
      if (pick(2) != 0) text.insert(pick(text.size() + 1), ".");
      // Exponents run from -70 to 39: pick gives 0 to 109, less 70.
      text += "e" + std::to_string(static_cast<int>(pick(110)) - 70);
    }
    ExpectSameFloat(ReadExact(ReadSecondsCode, text),
                    std::strtof(text.c_str(), nullptr), text);
  }
}

// A locale whose decimal point is a comma must not change what is read.
TEST(NumberReaders, IgnoreADecimalCommaLocale) {
  const char* const candidates[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE",
                                    "fr_FR.UTF-8", "fr_FR.utf8", "fr_FR"};
  const char* chosen = nullptr;
  for (const char* name : candidates) {
    // A failed setlocale leaves the locale as it was, but a successful one stays set even if its
    // decimal point turns out not to be a comma.
    if (std::setlocale(LC_NUMERIC, name) != nullptr &&
        std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
      chosen = name;
      break;
    }
  }
  if (chosen == nullptr) {
    // The search may have left one of the candidates set, so "C" is restored before skipping too.
    std::setlocale(LC_NUMERIC, "C");
    GTEST_SKIP() << "no decimal-comma locale installed";
  }
  // A reader that followed the locale would stop at the point and give 22.
  EXPECT_EQ(ReadSecondsCode("22.5", 4), 22.5f) << chosen;
  EXPECT_EQ(ReadSecondsCode("16.5\n", 5), 16.5f) << chosen;
  EXPECT_EQ(ReadSecondsCode("22,5", 4), 22.0f) << chosen;
  EXPECT_EQ(ReadClosingDay("31", 2), 31) << chosen;
  // The checks above are EXPECTs, which do not leave the test, so this line is reached even when
  // one fails.
  std::setlocale(LC_NUMERIC, "C");
}

}  // namespace
