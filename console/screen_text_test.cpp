/*
 * Checks how a screen turns back into text, both plain and with terminal colours. Bytes are
 * written with WriteText and then read out, so the expected strings depend on the writer's
 * wrapping and decoding as well as on the text form. The coloured output is compared byte for
 * byte, escape sequences included.
 */
#include "console/screen_text.h"

#include <gtest/gtest.h>

#include "console/screen_ops.h"
#include "console/screen_writer.h"
#include "console/sjis.h"
#include "console/test_terminal.h"

namespace {

std::string TextOf(const std::string& bytes) {
  ScreenModel screen;
  WriteText(screen, bytes);
  return ScreenText(screen);
}

TEST(ScreenText, RowsUpToTheLastNonBlankOneWithoutTrailingBlanks) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;
  };
  // Some literals are split, as in "\x01" "b", because a hex escape would otherwise take the
  // following b or c as another digit.
  const Case cases[] = {
      {"all blank", "", ""},
      {"only blanks written", "   \n  \t", ""},
      {"trailing blanks go", "ab   \n", "ab\n"},
      {"leading blanks stay", "\n   x", "\n   x\n"},
      {"inner blank rows stay", "a\n\n\nb", "a\n\n\nb\n"},
      {"full-width blank stays", Sjis("表　") + "  ", "表　\n"},
      {"0x5C is the yen sign", "12\\", "12¥\n"},
      {"tilde stays", "~", "~\n"},
      {"half-width katakana", "\xC3\xDA\xCE", "ﾃﾚﾎ\n"},
      {"pair with yen byte as trail", Sjis("表"), "表\n"},
      {"replacement glyph", "a\x01" "b", "a\xEF\xBF\xBD" "b\n"},
      {"undecodable pair is one glyph", "\xEB\x40" "c", "\xEF\xBF\xBD" "c\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(TextOf(c.bytes), c.text) << c.name;
}

TEST(ScreenText, BottomRowCounts) {
  ScreenModel screen;
  // The z fills the last cell and the cursor waits there, so nothing scrolls and 24 empty rows
  // come before it.
  screen.cursor = {25, 80};
  WriteText(screen, "z");
  EXPECT_EQ(ScreenText(screen), std::string(24, '\n') + std::string(79, ' ') + "z\n");
}

TEST(ScreenText, GraphicsAreNotPartOfIt) {
  ScreenModel screen;
  for (int x = 0; x < kPlaneWidth; ++x) screen.SetDot(x, 8, 1);
  EXPECT_EQ(ScreenText(screen), "");
}

// For a terminal too small to draw on: the text in its colours, each row's
// colours ended, blanks left in whatever colour is set.
TEST(ScreenText, ColouredTextChangesColourOnlyWhereACharacterNeedsIt) {
  ScreenModel screen;
  SetTextColor(screen, 2);
  WriteText(screen, "A ");
  SetTextColor(screen, 6);
  WriteText(screen, " B" + Sjis("表") + "   \n\n");
  SetTextColor(screen, 15);  // reverse white: the colour is still white
  WriteText(screen, "x");
  std::string out;
  TerminalCaps caps = TestCaps();
  AppendColouredScreenText(out, screen, caps, OutputCharset::ForCodeset("UTF-8"));
  // The blank before B was written in colour 6 but still falls in the first run, as the change
  // comes only at B. The empty row gets no colour and so no reset.
  EXPECT_EQ(out, "\x1b[32mA  \x1b[33mB表\x1b[m\n\n\x1b[37mx\x1b[m\n");

  // Below eight colours no sequence is written, not even the reset, which leaves the plain text.
  caps.colors = 0;
  out.clear();
  AppendColouredScreenText(out, screen, caps, OutputCharset::ForCodeset("UTF-8"));
  EXPECT_EQ(out, ScreenText(screen));
}

}  // namespace
