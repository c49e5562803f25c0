// The console API without StartConsole: everything acts on the screen in
// memory only.
#include "console/console.h"

#include <gtest/gtest.h>

#include <string>

#include "console/screen_text.h"
#include "console/sjis.h"

namespace {

TEST(Console, OperationsActOnTheScreenInMemory) {
  OpenScreen();
  ClearScreen();
  EXPECT_EQ(ShowCursor(0), 1);
  EXPECT_EQ(SetTextColor(3), kWhite);
  SetTextPosition(1, 1);
  for (int line = 0; line < 30; ++line) Print("line\n");
  EXPECT_EQ(GetTextPosition(), (TextPosition{1, 1}));
  SetTextPosition(1, 1);
  Print(Sjis("1990年 5月12日\n"));
  EXPECT_EQ(ScreenText(CurrentScreen()).rfind("1990年 5月12日\nline\n", 0), 0u);
  EXPECT_EQ(CurrentScreen().At(1, 1).attribute.colour, 3);

  SetTextPosition(30, 90);
  EXPECT_EQ(GetTextPosition(), (TextPosition{25, 80}));
  SetTextPosition(0, -3);
  EXPECT_EQ(GetTextPosition(), (TextPosition{1, 1}));
}

// A line printed whole, held or written at once: a plain one, one with a
// tab, one that fills its row, one longer than a row, one that ends in
// the first byte of a double-byte character.
TEST(Console, PrintLineIsPrintOfTheTextAndALineEnd) {
  OpenScreen();
  const std::string texts[] = {"abc", "", "a\tb", std::string(80, 'x'), std::string(130, 'y'), "end \x82",
                               Sjis("1990年 5月12日")};
  for (const std::string& text : texts) {
    ClearScreen();
    SetTextPosition(24, 1);
    Print("before\n");
    Print(text + "\n");
    Print("after\n");
    const ScreenModel printed = CurrentScreen();
    ClearScreen();
    SetTextPosition(24, 1);
    Print("before\n");
    PrintLine(text);
    Print("after\n");
    EXPECT_TRUE(CurrentScreen() == printed) << text;
  }
}

TEST(Console, GraphicsOperationsDrawOnThePlane) {
  ClearScreen();
  EXPECT_EQ(SetLineColor(1), kWhite);
  MoveTo(8, 352);
  LineTo(582, 352);
  DrawBox(0, 0, 512, 40);
  const ScreenModel& screen = CurrentScreen();
  EXPECT_EQ(screen.Dot(8, 352), 1);
  EXPECT_EQ(screen.Dot(582, 352), 1);
  EXPECT_EQ(screen.Dot(583, 352), 0);
  EXPECT_EQ(screen.Dot(512, 20), 1);
  EXPECT_EQ(screen.pointX, 582);
  ClearScreen();
  EXPECT_EQ(screen.Dot(8, 352), 0);
  EndConsole();  // nothing to write in memory only; must not crash
  EndConsole();
}

}  // namespace
