/*
 * Checks which codeset names select direct UTF-8 output, and which bytes come out when iconv
 * converts to a single-byte or a double-byte set. Tests that need a particular set first ask iconv
 * for it and skip themselves where it is absent.
 */
#include "console/output_charset.h"

#include <gtest/gtest.h>

#include <clocale>
#include <iconv.h>
#include <string>

namespace {

bool IconvKnows(const char* codeset) {
  iconv_t handle = iconv_open(codeset, "UTF-8");
  if (handle == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(handle);
  return true;
}

std::string Converted(const OutputCharset& charset, const std::string& utf8) {
  std::string out;
  charset.AppendText(out, utf8);
  return out;
}

TEST(OutputCharset, CodesetsThatMeanUtf8) {
  for (const char* name : {"", "UTF-8", "utf8", "ANSI_X3.4-1968", "ASCII", "no-such-charset"}) {
    const OutputCharset charset = OutputCharset::ForCodeset(name);
    EXPECT_TRUE(charset.IsUtf8()) << name;
    EXPECT_EQ(Converted(charset, "¥ 表 ─ \xEF\xBF\xBD"), "¥ 表 ─ \xEF\xBF\xBD") << name;
  }
}

TEST(OutputCharset, CLocaleWritesUtf8) {
  // Copied because a later setlocale call may overwrite the string it returned. The locale is
  // restored before the expectations, so a failure cannot leave it changed.
  const std::string saved = std::setlocale(LC_CTYPE, nullptr);
  std::setlocale(LC_CTYPE, "C");
  const OutputCharset charset = OutputCharset::FromLocale();
  std::setlocale(LC_CTYPE, saved.c_str());
  EXPECT_TRUE(charset.IsUtf8());
  std::string out;
  EXPECT_TRUE(charset.Append(out, U'あ'));
  EXPECT_EQ(out, "あ");
}

TEST(OutputCharset, MissingCharacterBecomesQuestionMark) {
  if (!IconvKnows("ISO-8859-1")) GTEST_SKIP() << "iconv has no ISO-8859-1";
  const OutputCharset latin1 = OutputCharset::ForCodeset("ISO-8859-1");
  ASSERT_FALSE(latin1.IsUtf8());
  struct Case {
    char32_t codePoint;
    std::string bytes;
    bool exact;
  };
  const Case cases[] = {
      {U'A', "A", true}, {U'¥', "\xA5", true}, {U'é', "\xE9", true},
      {U'表', "?", false}, {U'─', "?", false}, {U'\uFFFD', "?", false},
  };
  for (const Case& c : cases) {
    // The leading bracket shows that Append adds to existing text, for replaced characters too.
    std::string out = "[";
    EXPECT_EQ(latin1.Append(out, c.codePoint), c.exact) << c.bytes;
    EXPECT_EQ(out, "[" + c.bytes) << c.bytes;
  }
  EXPECT_EQ(Converted(latin1, "100¥ 表\n"), "100\xA5 ?\n");
}

TEST(OutputCharset, ShiftJisLocaleGetsItsOwnBytes) {
  if (!IconvKnows("CP932")) GTEST_SKIP() << "iconv has no CP932";
  const OutputCharset sjis = OutputCharset::ForCodeset("CP932");
  // The first character's second byte is 0x5C, an ASCII backslash, and must pass through
  // unchanged; the half-width kana takes the single byte B1.
  EXPECT_EQ(Converted(sjis, "表─ｱ"), "\x95\x5C\x84\x9F\xB1");
  EXPECT_EQ(Converted(sjis, "é"), "?");
}

}  // namespace
