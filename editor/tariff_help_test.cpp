#include "editor/tariff_help.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "editor/host_file.h"
#include "editor/main_screen.h"
#include "editor/test_screen_map.h"

namespace {

const std::string kSquares = [] {
  std::string line;
  for (int i = 0; i < 39; ++i) line += "■";
  return line;
}();
const std::string kDashes(78, '-');

std::vector<MapText> HelpScreenMap() {
  return {
      {3, 1, 1, kSquares},
      {4, 1, 7, kDashes},
      {5, 1, 2, "ＮＴＴ電話料金（秒／１０円)"},
      {5, 51, 6, "新電電電話料金（秒／１０円)"},
      {6, 1, 7, kDashes},
      {7, 1, 7, " 日　中　　夜　間　 深　夜                         日　中　　夜　間　 深　夜"},
      {8, 1, 3, "(8～19時)(19～23時)(23～8時)    　　　　　　　　　(8～19時)(19～23時)(23～8時)"},
      {9, 1, 7, kDashes},
      {10, 1, 2, "180秒     180秒      240秒"},
      {10, 29, 7, "（   区域内(市内)   ）"},
      {10, 53, 6, "45秒      45秒      60秒"},
      {11, 2, 2, "90        90        120"},
      {11, 29, 7, "（        ～  ２０km）"},
      {11, 53, 6, "45        45        60"},
      {12, 2, 2, "45        45         60"},
      {12, 29, 7, "（  ２１km～  ３０km）"},
      {12, 53, 6, "45        45        60"},
      {13, 2, 2, "36        36         60"},
      {13, 29, 7, "（  ３１km～  ６０km）"},
      {13, 53, 6, "36        45        60"},
      {14, 2, 2, "22.5      30         45"},
      {14, 29, 7, "（  ６１km～１００km）"},
      {14, 53, 6, "24        36        45"},
      {15, 2, 2, "16.5      22.5       30"},
      {15, 29, 7, "（１０１km～１６０km）"},
      {15, 53, 6, "18        26        36"},
      {16, 2, 2, "16.5      18         22.5"},
      {16, 29, 7, "（１６１km～１７０km）"},
      {16, 53, 6, "18        26        36"},
      {17, 2, 2, "16.5      18         22.5"},
      {17, 29, 7, "（１７１km～  以上  ）"},
      {17, 53, 6, "18        20        26"},
      {18, 1, 7, kDashes},
      {20, 1, 1, kSquares},
  };
}

class TariffHelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FillDefaultRows(editor);
    editor.currentRow = 63;
    SetField(CurrentEntry(editor).nttSeconds, "3600");
    DrawMainScreen(editor);
    SetTextPosition(4, 29);
  }
  EditorState editor{};
};

TEST_F(TariffHelpTest, TheRatesShowWithTheCursorHidden) {
  EXPECT_EXIT(
      {
        CheckScreenAtExit(HelpScreenMap());
        ShowTariffHelp(editor);  // no key comes: the input ends on this screen
      },
      ::testing::ExitedWithCode(1), "screen differences: \\[\\] at 17,53 hidden");
}

// Whatever key leaves the help screen does nothing else.
TEST_F(TariffHelpTest, AnyKeyGoesBackToTheSameRow) {
  const char* keys[] = {"\x1b", "\r", "\x1b[21~", "\x1b[A", "x", "\x1bOP"};
  for (const char* key : keys) {
    SCOPED_TRACE(key + 1);
    SetUp();
    const int bells = CurrentScreen().pendingBells;
    SetTestInput(key);
    ShowTariffHelp(editor);
    EXPECT_EQ(DifferencesFromMap(CurrentScreen(), EditorScreenMap({
                                                      {4, 2, 7, "63"},
                                                      {4, 29, 2, "ﾃﾚﾎｰﾀﾞｲ3600"},
                                                      {4, 42, 7, "ＮＴＴ"},
                                                      {4, 60, 6, "秒"},
                                                  })),
              "");
    EXPECT_EQ(DifferencesFromFrame(CurrentScreen(), EditorFrame(), 1), "");
    EXPECT_EQ(GetTextPosition(), (TextPosition{4, 42}));
    EXPECT_TRUE(CurrentScreen().cursorVisible);
    EXPECT_EQ(CurrentScreen().pendingBells, bells + 1);
    EXPECT_EQ(editor.currentRow, 63);
  }
}

}  // namespace
