/*
 * Feeds scripted keys to ConfirmQuit and compares the emulated screen, cursor, bell count and
 * outcome with what each answer should give. The fixture puts an edited row 42 on the screen
 * first, so a lost edit or a changed row shows up after N. The loops call SetUp again for each
 * answer, because the previous one has already changed the screen.
 */
#include "editor/confirm_quit.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "editor/host_file.h"
#include "editor/main_screen.h"
#include "console/sjis.h"
#include "editor/test_screen_map.h"

namespace {

const char* const kQuestion = "何もしないでＤＯＳへ戻ります。　いいですか？　Ｙ／Ｎ";

class ConfirmQuitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FillDefaultRows(editor);
    editor.currentRow = 42;
    SetField(CurrentEntry(editor).centerName, "EDITED");
    SetField(CurrentEntry(editor).carrier, Sjis("新電電"));
    SetField(CurrentEntry(editor).newCarrierSeconds, "24");
    DrawMainScreen(editor);
    // The cursor starts on column 54, so finding it at column 42 after N shows that the redraw
    // moved it.
    SetTextPosition(4, 54);
  }
  EditorState editor{};
};

// Only Y and N answer; everything else leaves the question waiting.
TEST_F(ConfirmQuitTest, TheQuestionWaitsForYOrN) {
  // No byte here is a Y or N, so ConfirmQuit reads on until the input runs out and the process
  // exits with code 1; the screen is compared at that point, hence the death test.
  EXPECT_EXIT(
      {
        CheckScreenAtExit({{5, 5, 7, kQuestion}});
        SetTestInput("x1\r\x1b\x1b[A ");
        ConfirmQuit(editor);
      },
      ::testing::ExitedWithCode(1), "screen differences: \\[\\] at 5,5");
}

TEST_F(ConfirmQuitTest, YesClearsTheScreenAndEnds) {
  for (const char* yes : {"y", "Y", "xY"}) {
    SCOPED_TRACE(yes);
    SetUp();
    const int bells = CurrentScreen().pendingBells;
    SetTestInput(yes);
    EXPECT_EQ(ConfirmQuit(editor), Outcome::Quit);
    EXPECT_EQ(DifferencesFromMap(CurrentScreen(), {}), "");
    EXPECT_EQ(DifferencesFromFrame(CurrentScreen(), {}, 1), "");
    EXPECT_EQ(GetTextPosition(), (TextPosition{1, 1}));
    // Counted from the value before the call; for "xY" the ignored x must add no bell.
    EXPECT_EQ(CurrentScreen().pendingBells, bells + 1);
  }
}

TEST_F(ConfirmQuitTest, NoGoesBackToTheSameRowWithEveryEdit) {
  for (const char* no : {"n", "N", "\rn"}) {
    SCOPED_TRACE(no);
    SetUp();
    const int bells = CurrentScreen().pendingBells;
    SetTestInput(no);
    EXPECT_EQ(ConfirmQuit(editor), Outcome::GoOn);
    EXPECT_EQ(DifferencesFromMap(CurrentScreen(), EditorScreenMap({
                                                      {4, 2, 7, "42"},
                                                      {4, 6, 7, "EDITED"},
                                                      {4, 35, 2, "秒"},
                                                      {4, 42, 7, "新電電"},
                                                      {4, 56, 6, "24"},
                                                      {4, 60, 6, "秒"},
                                                  })),
              "");
    EXPECT_EQ(DifferencesFromFrame(CurrentScreen(), EditorFrame(), 1), "");
    EXPECT_EQ(GetTextPosition(), (TextPosition{4, 42}));
    EXPECT_EQ(CurrentScreen().pendingBells, bells + 1);
  }
}

}  // namespace
