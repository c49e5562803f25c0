#include "tools/screen_picture.h"

#include <gtest/gtest.h>

#include "console/screen_ops.h"
#include "console/screen_writer.h"
#include "console/sjis.h"

namespace {

// An outline: the border dots of the glyph lit, the inside unlit.
Glyph Outline(int width) {
  Glyph glyph;
  glyph.width = width;
  const uint16_t full = width == 8 ? 0xFF : 0xFFFF;
  const uint16_t sides = width == 8 ? 0x81 : 0x8001;
  glyph.rows.fill(sides);
  glyph.rows.front() = glyph.rows.back() = full;
  return glyph;
}

void Put(ScreenModel& screen, int row, int column, int colour, const char* utf8) {
  SetTextPosition(screen, row, column);
  SetTextColor(screen, colour);
  WriteText(screen, Sjis(utf8));
}

class ScreenPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    glyphs.Add(U'A', Outline(8));
    glyphs.Add(U'○', Outline(16));
    glyphs.Add(U'□', Outline(8));   // Unifont has only a half-width one for some
    glyphs.Add(U'¥', Outline(16));  // wrong width for its single cell
  }
  Picture Draw() { return DrawScreen(screen, glyphs, missing); }
  ScreenModel screen;
  GlyphSet glyphs;
  std::vector<MissingGlyph> missing;
};

TEST_F(ScreenPictureTest, LitTextDotsCoverTheLinesAndUnlitOnesLetThemShow) {
  SetLineColor(screen, 1);
  MoveTo(screen, 0, 8);
  LineTo(screen, 639, 8);  // through the middle of row 1
  Put(screen, 1, 1, 2, "A");
  const Picture picture = Draw();
  EXPECT_EQ(picture.At(0, 0), 2);   // glyph dots in the text colour
  EXPECT_EQ(picture.At(7, 15), 2);
  EXPECT_EQ(picture.At(0, 8), 2);   // lit glyph dot over the line
  EXPECT_EQ(picture.At(1, 8), 1);   // unlit one: the line shows
  EXPECT_EQ(picture.At(1, 7), 0);
  EXPECT_EQ(picture.At(8, 8), 1);   // blank cell
  EXPECT_EQ(picture.At(639, 8), 1);
  EXPECT_EQ(picture.At(8, 0), 0);
  EXPECT_TRUE(missing.empty());
}

TEST_F(ScreenPictureTest, AFullWidthGlyphSpansItsTwoCells) {
  Put(screen, 2, 79, 6, "○");
  const Picture picture = Draw();
  EXPECT_EQ(picture.At(624, 16), 6);
  EXPECT_EQ(picture.At(639, 31), 6);
  EXPECT_EQ(picture.At(631, 16), 6);  // the trail cell is drawn by its lead
  EXPECT_EQ(picture.At(625, 17), 0);
  EXPECT_EQ(picture.At(623, 16), 0);
}

TEST_F(ScreenPictureTest, ReverseVideoLightsTheUnlitDotsOfItsCells) {
  Put(screen, 3, 2, 8 + 4, "A");  // red, reversed
  Put(screen, 3, 3, 8 + 3, " ");  // a reversed blank is a lit cell
  const Picture picture = Draw();
  EXPECT_EQ(picture.At(8, 32), 0);
  EXPECT_EQ(picture.At(9, 33), 4);
  EXPECT_EQ(picture.At(16, 32), 3);
  EXPECT_EQ(picture.At(23, 47), 3);
}

TEST_F(ScreenPictureTest, CharactersWithoutAGlyphOfTheirWidthAreNamed) {
  Put(screen, 4, 1, 7, "B");       // no glyph at all
  Put(screen, 4, 3, 7, "□");       // half-width glyph only: centred
  Put(screen, 4, 6, 5, "\\");      // 0x5C: the yen sign, here with a wide glyph
  const Picture picture = Draw();
  ASSERT_EQ(missing.size(), 3u);
  EXPECT_EQ(missing[0].codePoint, U'B');
  EXPECT_EQ(missing[0].column, 1);
  EXPECT_FALSE(missing[0].narrowCentred);
  EXPECT_EQ(missing[1].codePoint, U'□');
  EXPECT_EQ(missing[1].column, 3);
  EXPECT_TRUE(missing[1].narrowCentred);
  EXPECT_EQ(missing[2].codePoint, U'¥');
  EXPECT_FALSE(missing[2].narrowCentred);
  // The outline of the cell of "B" in its colour.
  EXPECT_EQ(picture.At(0, 48), 7);
  EXPECT_EQ(picture.At(7, 63), 7);
  EXPECT_EQ(picture.At(3, 55), 0);
  // "□" from x 16 + 4 to 16 + 11.
  EXPECT_EQ(picture.At(19, 48), 0);
  EXPECT_EQ(picture.At(20, 48), 7);
  EXPECT_EQ(picture.At(27, 63), 7);
  EXPECT_EQ(picture.At(28, 48), 0);
  EXPECT_EQ(picture.At(40, 48), 5);
}

TEST_F(ScreenPictureTest, TheCharactersShownAreDecodedAsTheScreenShowsThem) {
  Put(screen, 1, 1, 7, "\\ｱ○ A");
  EXPECT_EQ(ScreenCharacters(screen), (std::set<char32_t>{U'¥', U'ｱ', U'○', U'A'}));
}

}  // namespace
