/*
 * Runs AppendStreamText over a table of byte strings and compares what it appends, covering line
 * ends and other controls, single bytes, and double-byte text that is whole, cut off or
 * undecodable.
 */
#include "console/stream_text.h"

#include <gtest/gtest.h>

#include "console/sjis.h"

namespace {

TEST(StreamText, PrintedBytesBecomePlainTerminalText) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string out;
  };
  const std::string fffd = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"line ends", "a\nb\n", "a\r\nb\r\n"},
      {"tab stays", "a\tb", "a\tb"},
      {"bell is the terminal's", "x\a", "x<bel>"},
      {"escape is shown, not obeyed", "\x1b[2J", fffd + "[2J"},
      {"carriage return is shown", "a\rb", "a" + fffd + "b"},
      {"yen byte", "5\\", "5¥"},
      {"double-byte text", Sjis("ＨＯＳＴ．ＤＡＴが"), "ＨＯＳＴ．ＤＡＴが"},
      {"lead byte at the end", "a\x82", "a" + fffd},
      {"undecodable pair is one glyph", "\xEB\x40", fffd},
      {"stray bytes", "\x80\xA0\xFF", fffd + fffd + fffd},
  };
  const OutputCharset utf8;
  for (const Case& c : cases) {
    std::string out;
    // The visible marker shows that the bell comes from the caller's string and not from the 0x07
    // byte.
    AppendStreamText(out, c.bytes, utf8, "<bel>");
    EXPECT_EQ(out, c.out) << c.name;
  }
}

}  // namespace
