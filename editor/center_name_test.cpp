#include "editor/center_name.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "editor/host_file.h"
#include "editor/main_screen.h"
#include "console/sjis.h"

namespace {

TEST(CutCenterNameTest, KeepsWholeCharactersWithinTwentyBytes) {
  struct Case {
    const char* what;
    std::string text;
    std::string kept;
  };
  const std::string nineteen = "ABCDEFGHIJKLMNOPQRS";
  const Case cases[] = {
      {"short", "PC-VAN", "PC-VAN"},
      {"empty", "", ""},
      {"twenty", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"},
      {"longer", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRST"},
      {"ten double-byte", Sjis("日経ＭＩＸアスキーネ"), Sjis("日経ＭＩＸアスキーネ")},
      {"eleven double-byte", Sjis("日経ＭＩＸアスキーネト"), Sjis("日経ＭＩＸアスキーネ")},
      // The character at bytes 19 and 20 does not fit; nothing after it counts.
      {"split at the end", nineteen + Sjis("漢") + "X", nineteen},
      {"half-width katakana", Sjis("ｱｽｷｰﾈｯﾄ ﾆﾌﾃｨｻｰﾌﾞ 1234"), Sjis("ｱｽｷｰﾈｯﾄ ﾆﾌﾃｨｻｰﾌﾞ 123")},
      // A lead byte without its trail is a byte of its own.
      {"lone lead byte", nineteen + "\x88" + " AB", nineteen + "\x88"},
      {"lead byte and a trail that does not fit", nineteen + "\x88" + "AB", nineteen},
      {"lead byte before a non-trail", "\x88\x20" + nineteen, "\x88\x20" + nineteen.substr(0, 18)},
      {"lead byte at the very end", nineteen + "\x88", nineteen + "\x88"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(std::string(CutCenterName(c.text)), c.kept);
  }
}

class EnterCenterNameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FillDefaultRows(editor);
    editor.currentRow = 9;
    SetField(CurrentEntry(editor).centerName, "OLD NAME THAT IS LONG");
    SetField(CurrentEntry(editor).nttSeconds, "45");
    DrawMainScreen(editor);
    SetTextPosition(4, 29);
  }
  std::string Row4() const {
    std::string row;
    for (int c = 1; c <= 80; ++c) row += static_cast<char>(CurrentScreen().At(4, c).byte);
    return row;
  }
  EditorState editor{};
};

TEST_F(EnterCenterNameTest, TheTypedLineBecomesTheNameCutToTwentyBytes) {
  struct Case {
    std::string typed;  // UTF-8, as the terminal sends it
    std::string name;   // Shift-JIS
  };
  const Case cases[] = {
      {"NIFTY-Serve\r", "NIFTY-Serve"},
      {"\r", ""},  // RETURN alone empties the name
      {"100% ASCII\\NET\r", "100% ASCII\\NET"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ\r", "ABCDEFGHIJKLMNOPQRST"},
      {"0123456789012345678漢字\r", "0123456789012345678"},
      {"日経ＭＩＸ\r", Sjis("日経ＭＩＸ")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    SetUp();
    const int bells = CurrentScreen().pendingBells;
    SetTestInput(c.typed);
    EnterCenterName(editor);
    EXPECT_EQ(std::string(CurrentEntry(editor).centerName), c.name);
    EXPECT_EQ(CurrentScreen().pendingBells, bells + 2);  // on entering and on leaving
    EXPECT_EQ(GetTextPosition(), (TextPosition{4, 42}));
    // The row is shown again: the new name at column 6, nothing of the old one.
    EXPECT_EQ(Row4().substr(5, 23), (c.name + std::string(23, ' ')).substr(0, 23));
    EXPECT_STREQ(CurrentEntry(editor).nttSeconds, "45");
  }
}

// While the line is typed, columns 6 to 28 are blank but for the echo, which
// shows in the colour the last redraw left.
TEST_F(EnterCenterNameTest, TheEchoStandsInABlankedField) {
  SetTestInput("AB");  // the input ends before RETURN, ending the program
  EXPECT_EXIT(
      {
        std::atexit([] {
          const ScreenModel& screen = CurrentScreen();
          std::string row;
          for (int c = 6; c <= 28; ++c) row += static_cast<char>(screen.At(4, c).byte);
          std::fprintf(stderr, "[%s] colour %d cursor %d,%d\n", row.c_str(), screen.At(4, 6).attribute.colour,
                       screen.cursor.row, screen.cursor.column);
        });
        EnterCenterName(editor);
      },
      ::testing::ExitedWithCode(1), "\\[AB                     \\] colour 6 cursor 4,8");
}

}  // namespace
