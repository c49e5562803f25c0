/*
 * Draws editor rows into the in-memory screen and compares the result with a map of expected
 * texts, each given as row, column, colour and text. A test fills a row of the table, makes it
 * current, draws, and expects an empty list of differences, so a stray character fails as well as
 * a missing one. The cases cover the first screen, the codes that are shown differently from how
 * they are stored, the redraw of row 4 alone, and names holding percent signs.
 */
#include "editor/main_screen.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "editor/host_file.h"
#include "console/sjis.h"
#include "editor/test_screen_map.h"

namespace {

// Each test gets its own EditorState, but the console's screen is shared by the process, so a test
// draws the whole screen before it looks at it.
class MainScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FillDefaultRows(editor);
    editor.currentRow = 0;
  }
  // Name and carrier are written as UTF-8 in the tests and stored as Shift JIS, the form the
  // drawing code prints; the tariff codes are plain ASCII and need no conversion. All four fields
  // are replaced, so nothing of an earlier case stays in the row.
  void SetRow(int row, const char* name, const char* ntt, const char* carrier, const char* newCarrier) {
    HostTextEntry& entry = editor.hostTable[row];
    SetField(entry.centerName, Sjis(name));
    SetField(entry.nttSeconds, ntt);
    SetField(entry.carrier, Sjis(carrier));
    SetField(entry.newCarrierSeconds, newCarrier);
  }
  EditorState editor{};
};

TEST_F(MainScreenTest, StartScreenIsTheMapWithRowZeroAndTheFrame) {
  DrawMainScreen(editor);
  const ScreenModel& screen = CurrentScreen();
  // Both tariffs of a default row are empty, yet both units appear: a code that is no flat-rate
  // plan gets its unit even when it is "".
  EXPECT_EQ(DifferencesFromMap(screen, EditorScreenMap({
                                           {4, 2, 7, "0"},
                                           {4, 35, 2, "秒"},
                                           {4, 42, 7, "ＮＴＴ"},
                                           {4, 60, 6, "秒"},
                                       })),
            "");
  EXPECT_EQ(DifferencesFromFrame(screen, EditorFrame(), 1), "");
  // The console's text position and the cursor kept in the screen model are checked separately, as
  // the next key is typed at the carrier field.
  EXPECT_EQ(GetTextPosition(), (TextPosition{4, 42}));
  EXPECT_EQ(screen.cursor, (TextPosition{4, 42}));
  EXPECT_EQ(screen.textColor, 6);  // what unpainted output shows in
}

TEST_F(MainScreenTest, RowsShowEveryKindOfCode) {
  struct Case {
    const char* name;
    const char* ntt;
    const char* carrier;
    const char* newCarrier;
    std::vector<MapText> shown;
  };
  // Flat-rate plans start at column 29 and have no unit; other NTT codes start at 31 with the unit
  // at 35, so "22.5" just fills the gap. Stored "16" shows as 16.5, "17" as 18 and "3601" as 360A.
  // The last case has no carrier and still shows both units.
  const Case cases[] = {
      {"", "3601", "ＮＴＴ", "", {{4, 29, 2, "ﾃﾚﾎｰﾀﾞｲ360A"}, {4, 42, 7, "ＮＴＴ"}, {4, 60, 6, "秒"}}},
      {"", "3600", "ＮＴＴ", "", {{4, 29, 2, "ﾃﾚﾎｰﾀﾞｲ3600"}, {4, 42, 7, "ＮＴＴ"}, {4, 60, 6, "秒"}}},
      {"", "1800", "ＮＴＴ", "", {{4, 29, 2, "ﾃﾚﾎｰﾀﾞｲ1800"}, {4, 42, 7, "ＮＴＴ"}, {4, 60, 6, "秒"}}},
      {"PC-VAN", "16", "ＮＴＴ", "",
       {{4, 6, 7, "PC-VAN"}, {4, 31, 2, "16.5"}, {4, 35, 2, "秒"}, {4, 42, 7, "ＮＴＴ"}, {4, 60, 6, "秒"}}},
      {"", "22.5", "ＮＴＴ", "", {{4, 31, 2, "22.5"}, {4, 35, 2, "秒"}, {4, 42, 7, "ＮＴＴ"}, {4, 60, 6, "秒"}}},
      {"日経ＭＩＸ", "", "新電電", "17",
       {{4, 6, 7, "日経ＭＩＸ"}, {4, 35, 2, "秒"}, {4, 42, 7, "新電電"}, {4, 56, 6, "18"}, {4, 60, 6, "秒"}}},
      {"", "", "新電電", "24", {{4, 35, 2, "秒"}, {4, 42, 7, "新電電"}, {4, 56, 6, "24"}, {4, 60, 6, "秒"}}},
      {"", "", "", "", {{4, 35, 2, "秒"}, {4, 60, 6, "秒"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ntt) + "/" + c.newCarrier);
    // Row 7 serves every case; the full redraw clears the screen, so one case cannot show through
    // in the next.
    SetRow(7, c.name, c.ntt, c.carrier, c.newCarrier);
    editor.currentRow = 7;
    DrawMainScreen(editor);
    std::vector<MapText> row = {{4, 2, 7, "7"}};
    row.insert(row.end(), c.shown.begin(), c.shown.end());
    EXPECT_EQ(DifferencesFromMap(CurrentScreen(), EditorScreenMap(row)), "");
  }
}

TEST_F(MainScreenTest, RedrawKeepsTheColumnAndLeavesNoTraceOfALongerRow) {
  // The longer row covers columns 6 to 25 with its 20-character name and 29 to 39 with the plan.
  // Row 99 writes over only a few of these, so the rest must go through the blanking in
  // ShowCurrentRow.
  SetRow(98, "ABCDEFGHIJKLMNOPQRST", "3601", "ＮＴＴ", "");
  SetRow(99, "X", "", "新電電", "45");
  editor.currentRow = 98;
  DrawMainScreen(editor);
  // Column 54 differs from the 42 where DrawMainScreen leaves the cursor, so a redraw that reset
  // the column would be caught.
  SetTextPosition(4, 54);
  editor.currentRow = 99;
  ShowCurrentRow(editor);
  EXPECT_EQ(DifferencesFromMap(CurrentScreen(), EditorScreenMap({
                                                    {4, 2, 7, "99"},
                                                    {4, 6, 7, "X"},
                                                    {4, 35, 2, "秒"},
                                                    {4, 42, 7, "新電電"},
                                                    {4, 56, 6, "45"},
                                                    {4, 60, 6, "秒"},
                                                })),
            "");
  EXPECT_EQ(GetTextPosition(), (TextPosition{4, 54}));
}

TEST_F(MainScreenTest, NamesAreDataNotFormats) {
  // Were the name taken as a format, "%s" and "%d" would be replaced or read arguments that do not
  // exist.
  SetRow(0, "100%s%d", "90", "ＮＴＴ", "");
  DrawMainScreen(editor);
  EXPECT_EQ(DifferencesFromMap(CurrentScreen(), EditorScreenMap({
                                                    {4, 2, 7, "0"},
                                                    {4, 6, 7, "100%s%d"},
                                                    {4, 31, 2, "90"},
                                                    {4, 35, 2, "秒"},
                                                    {4, 42, 7, "ＮＴＴ"},
                                                    {4, 60, 6, "秒"},
                                                })),
            "");
}

}  // namespace
