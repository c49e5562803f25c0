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
      WriteText(direct, text);
      ASSERT_TRUE(pending.Add(held, std::string_view(text).substr(0, text.size() - 1)));
      if (below(50) == 0) pending.Flush(held);  // the screen looked at meanwhile
    }
    pending.Flush(held);
    EXPECT_TRUE(direct == held) << "seed " << seed;
  }
}

// Only the line of a text that fills part of one row is held; any other
// is left for the screen to take as it comes, with nothing held.
TEST(PendingLines, OnlyALineThatFillsPartOfOneRowIsHeld) {
  const struct {
    std::string text;
    bool plain;
  } cases[] = {
      {"abc", true},
      {"", true},
      {std::string(79, 'x'), true},
      {std::string(80, 'x'), false},  // fills the row and waits
      {"a\tb", false},
      {"a\ab", false},
      {"a\nb", false},
      {"abcdefghijk\almnop", false},
      {"abcdefgh\t", false},
      {"abcdefghijklmnopqrstuvw\n", false},  // in the last block, laid over the one before
      {"\x8b\x8c\x0b\x0c\x1a\x1b\xfc\xff\x8a\x80", true},  // bytes near the ones looked for
      {"\x8b\x8c\x0b\x0c\x1a\x1b\xfc\xff\x8a\x80\x0b\x0c\x1a\x1b\xfc\xff\x8a\x80", true},
  };
  for (const auto& c : cases) {
    ScreenModel screen;
    PendingLines pending;
    EXPECT_EQ(pending.Add(screen, c.text), c.plain) << c.text;
    EXPECT_EQ(pending.Empty(), !c.plain) << c.text;
  }
}

}  // namespace
