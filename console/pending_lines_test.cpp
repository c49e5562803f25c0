// Lines held and dropped leave the screen as writing each in turn does,
// from any screen: a cursor anywhere, a bottom row with text on it, rows
// of double-byte characters, lines of every length up to the limit.
#include "console/pending_lines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "console/screen_writer.h"

namespace {

TEST(PendingLines, HeldLinesLeaveTheScreenAsWritingEachDoes) {
  for (unsigned seed = 1; seed <= 200; ++seed) {
    std::mt19937 random(seed);
    auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    auto line = [&] {
      std::string text;
      const int length = below(80);
      while (static_cast<int>(text.size()) < length) {
        if (below(8) == 0 && text.size() + 2 <= 79) {
          text += "\x82\xa0";  // a double-byte character
        } else {
          text += static_cast<char>(below(4) == 0 ? 0xB1 + below(20) : 'a' + below(26));
        }
      }
      return text + "\n";
    };
    ScreenModel direct;
    // A screen with something on it, the cursor somewhere in it.
    for (int k = below(40); k > 0; --k) WriteText(direct, line());
    direct.cursor = {1 + below(25), below(3) == 0 ? 1 + below(80) : 1};
    if (below(4) == 0) WriteText(direct, "\x82\xa0 tail");
    ScreenModel held = direct;
    PendingLines pending;
    const int lines = below(120);
    for (int k = 0; k < lines; ++k) {
      const std::string text = line();
      ASSERT_TRUE(PendingLines::IsPlainLine(text));
      WriteText(direct, text);
      pending.Add(held, text);
      if (below(50) == 0) pending.Flush(held);  // the screen looked at meanwhile
    }
    pending.Flush(held);
    EXPECT_TRUE(direct == held) << "seed " << seed;
  }
}

TEST(PendingLines, OnlyALineThatFillsPartOfOneRowIsPlain) {
  EXPECT_TRUE(PendingLines::IsPlainLine("abc\n"));
  EXPECT_TRUE(PendingLines::IsPlainLine("\n"));
  EXPECT_TRUE(PendingLines::IsPlainLine(std::string(79, 'x') + "\n"));
  EXPECT_FALSE(PendingLines::IsPlainLine(std::string(80, 'x') + "\n")) << "fills the row and waits";
  EXPECT_FALSE(PendingLines::IsPlainLine("abc")) << "no line end";
  EXPECT_FALSE(PendingLines::IsPlainLine(""));
  for (const char* text : {"a\tb\n", "a\ab\n", "a\nb\n", "abcdefghijk\almnop\n", "abcdefgh\t\n"})
    EXPECT_FALSE(PendingLines::IsPlainLine(text)) << text;
  EXPECT_TRUE(PendingLines::IsPlainLine("\x8b\x8c\x0b\x0c\x1a\x1b\xfc\xff\x8a\x80\n"))
      << "bytes near the ones looked for";
}

}  // namespace
