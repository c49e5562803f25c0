// Every screen hostset draws leaves row 25 empty, cursor included, which is
// what lets it run in a window of 80 x 24.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "console/console.h"
#include "console/screen_extent.h"
#include "editor/run_editor.h"
#include "editor/screen_fit.h"
#include "testing/test_directory.h"

namespace {

int lowestRow = 0;     // the lowest row shown or holding the cursor, over every wait
std::string lowestAt;  // which wait it was, by the keys taken before it

void LookAtScreen(int keysTaken) {
  const ScreenModel& screen = CurrentScreen();
  const int row = std::max(LastRowShown(screen), screen.cursor.row);
  if (row > lowestRow) {
    lowestRow = row;
    lowestAt = "after " + std::to_string(keysTaken) + " keys";
  }
}

TEST(ScreenRowsTest, EveryScreenLeavesTheLastRowEmpty) {
  const TestDirectory scratch("screen_rows_test");
  const std::string dir = scratch.Path() + "/";
  // Each screen in turn: the table, a name typed with INS, both carriers,
  // both tariff lists, the rows further down and the last row, HELP, the
  // question on ESC, then f·10's two closing days and the closing message.
  SetTestInput(
      "\x05" "PC-VAN\r"
      "2" "1"
      "\x1b[D" "3" "\x1b[C" "\x1b[C" "2"
      "\x1b[6~" "\x1b[B" "\x1b[5~" "\x1b[A" "\x1b[A"
      "\x07" " "
      "\x1b" "n"
      "\x13" "3" "7\r");
  SetBeforeKey(LookAtScreen);
  static char program[] = "hostset";
  std::string argument = dir;
  char* argv[] = {program, argument.data(), nullptr};
  static EditorState editor{};
  EXPECT_EQ(RunEditor(editor, 2, argv), 0);
  SetBeforeKey(nullptr);
  LookAtScreen(-1);  // the closing message
  EXPECT_GT(lowestRow, 20) << "the screens were not looked at";
  EXPECT_LE(lowestRow, kEditorRows) << lowestAt;
}

}  // namespace
