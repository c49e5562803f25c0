/*
 * Checks the screen value directly, with no writer or drawing code in between. Cells are reached
 * through At with rows and columns from 1, dots through Dot and SetDot from 0, and whole screens
 * are compared with ==. Several tests change a screen and then compare it with one built another
 * way or newly made, so leftover internal state would show as a difference.
 */
#include "console/screen_model.h"

#include <gtest/gtest.h>

namespace {

TEST(ScreenModel, ColourNumbersGiveColourReverseAndBlink) {
  struct Case {
    int colourNumber;
    TextAttribute attribute;
  };
  // The colour is the number modulo 8. From 8 the cell is reversed, from 16 it blinks, from 24 it
  // does both. 42 is 32 + 8 + 2, without the 16 bit, yet expects both, so numbers past 31 do not
  // follow the bits.
  const Case cases[] = {
      {0, {0, false, false}},  {1, {1, false, false}},  {3, {3, false, false}},  {7, {7, false, false}},
      {8, {0, true, false}},   {14, {6, true, false}},  {15, {7, true, false}},  {16, {0, false, true}},
      {22, {6, false, true}},  {23, {7, false, true}},  {24, {0, true, true}},   {31, {7, true, true}},
      {42, {2, true, true}},   {255, {7, true, true}},
  };
  for (const Case& c : cases) EXPECT_EQ(AttributeOf(c.colourNumber), c.attribute) << c.colourNumber;
}

TEST(ScreenModel, StartsBlankInWhiteWithTheCursorShownAtHome) {
  ScreenModel screen;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) ASSERT_EQ(screen.At(row, column), kBlankCell);
  }
  EXPECT_EQ(kBlankCell.byte, 0x20);
  EXPECT_EQ(kBlankCell.attribute.colour, kWhite);
  EXPECT_EQ(screen.cursor, (TextPosition{1, 1}));
  EXPECT_TRUE(screen.cursorVisible);
  EXPECT_FALSE(screen.MayHaveLitDots());
}

// Equality is of the screen as seen, whatever row of the ring is on top.
TEST(ScreenModel, ScrolledScreenEqualsTheSameScreenBuiltInPlace) {
  ScreenModel scrolled;
  for (int row = 1; row <= kScreenRows; ++row) scrolled.At(row, 1).byte = static_cast<uint8_t>('A' + row);
  scrolled.ScrollUp();
  scrolled.ScrollUp();

  ScreenModel direct;
  // Row 1 gets 'D', which two scrolls bring up from row 3, and row 23 gets 'Z' from row 25.
  for (int row = 1; row <= kScreenRows - 2; ++row) direct.At(row, 1).byte = static_cast<uint8_t>('A' + row + 2);
  EXPECT_EQ(scrolled, direct);
  EXPECT_TRUE(scrolled.At(kScreenRows, 1).IsBlank());

  direct.At(kScreenRows, 80).byte = 'x';
  EXPECT_FALSE(scrolled == direct);
}

TEST(ScreenModel, CopiesAreIndependentValues) {
  ScreenModel original;
  original.SetDot(10, 20, 1);
  ScreenModel copy = original;
  EXPECT_EQ(copy, original);
  copy.SetDot(10, 20, 0);
  copy.At(3, 4).byte = 'q';
  EXPECT_EQ(original.Dot(10, 20), 1);
  EXPECT_TRUE(original.At(3, 4).IsBlank());
  EXPECT_FALSE(copy == original);
  EXPECT_FALSE(copy.SamePlane(original));
}

TEST(ScreenModel, DotsOffThePlaneAreUnlitAndIgnored) {
  ScreenModel screen;
  // Each point lies one step past a different edge.
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {kPlaneWidth, 0}, {0, kPlaneHeight}}) {
    screen.SetDot(x, y, 5);
    EXPECT_EQ(screen.Dot(x, y), 0) << x << "," << y;
  }
  EXPECT_EQ(screen, ScreenModel());
  screen.SetDot(kPlaneWidth - 1, kPlaneHeight - 1, 5);
  EXPECT_EQ(screen.Dot(kPlaneWidth - 1, kPlaneHeight - 1), 5);
  screen.ClearPlane();
  EXPECT_EQ(screen, ScreenModel());
}

}  // namespace
