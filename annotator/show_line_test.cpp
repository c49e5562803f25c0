/*
 * Checks what ShowLine leaves on the screen for older calls, for today's calls and with every line
 * shown. Show fills in the line and the call's date by hand, as no log is read here, and Screen
 * gives the resulting text. Reading the screen between two calls also makes a header that was put
 * off appear.
 */
#include "annotator/show_line.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "annotator/run_fixture.h"
#include "console/screen_text.h"

namespace {

class ShowLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearScreen();
    // Calls of any other date than this one count as older and change only the header.
    SetToday(*run, 2026, 12, 20);
  }
  void Show(const std::string& line, int16_t year, int16_t month, int16_t day) {
    SetLine(*run, line);
    run->callYear = year;
    run->callMonth = month;
    run->callDay = day;
    run->callDate = KeyOfDate(year, month, day);
    ShowLine(*run);
  }
  std::string Screen() const { return ScreenText(CurrentScreen()); }
  std::unique_ptr<RatemarkRun> run = MakeRun({});
};

TEST_F(ShowLineTest, OlderCallsOnlyChangeTheHeaderInRowOne) {
  Show("old call one", 1990, 5, 12);
  EXPECT_EQ(Screen(), "1990年 5月12日\n");
  Show("old call two", 2025, 11, 3);
  EXPECT_EQ(Screen(), "2025年11月 3日\n");
  EXPECT_EQ(GetTextPosition(), (TextPosition{1, 1}));
  EXPECT_EQ(CurrentScreen().cursor, (TextPosition{1, 1}));
}

TEST_F(ShowLineTest, TodaysCallsArePrintedOverTheHeader) {
  Show("old call", 1990, 5, 12);
  // The backslash byte 0x5C shows as ¥ in column 11, so columns 12 to 14 of the 14-column header
  // remain: "2日".
  Show("today one \\", 2026, 12, 20);
  Show("today two", 2026, 12, 20);
  // Printed over the header: its last columns show past a short line.
  EXPECT_EQ(Screen(), "today one ¥2日\ntoday two\n");
  EXPECT_EQ(CurrentScreen().cursor, (TextPosition{3, 1}));
}

// Headers of other widths do not cover each other: every one written
// shows in what is left of it.
TEST_F(ShowLineTest, HeadersOfOtherWidthsEachLeaveTheirMark) {
  Show("old call", 1990, 5, 12);
  // This header takes 12 columns, so the 日 in columns 13 and 14 of the one before stays.
  Show("two-digit year", 99, 5, 12);
  EXPECT_EQ(Screen(), "99年 5月12日日\n");
  // Four month digits make 16 columns; the next header covers 14 and leaves the last 日.
  Show("four-digit month", 1990, 1234, 4);
  Show("old call", 1990, 5, 6);
  EXPECT_EQ(Screen(), "1990年 5月 6日日\n");
}

TEST_F(ShowLineTest, ShowAllLinesPrintsEveryCall) {
  run->showAllLines = true;
  Show("old call", 1990, 5, 12);
  Show("other year", 2025, 12, 20);
  EXPECT_EQ(Screen(), "old call\nother year\n");
}

}  // namespace
