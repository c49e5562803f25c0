#include "editor/closing_days_and_save.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "console/console.h"
#include "editor/dispatch.h"
#include "editor/host_file.h"
#include "editor/main_screen.h"
#include "console/sjis.h"
#include "editor/test_screen_map.h"
#include "program/failure_report.h"
#include "testing/test_directory.h"

namespace {

const std::string kNtt = Sjis("ＮＴＴ");
const char* const kNttPrompt = "ＮＴＴの清算日は何日？（下の数字（１）～（６）から選んで下さい）? ";
const char* const kNttChoices = "     (1) 20日   (2) 25日   (3) 月末   (4) 5日   (5) 10日   (6) 15日";
const char* const kNewCarrierPrompt = "新電電の清算日は何日？（数字を入れてリターンキーを押して下さい） ";

// The editor screen as row 12 of the table leaves it.
std::vector<MapText> EditedScreen() {
  return EditorScreenMap({{4, 2, 7, "12"},
                          {4, 6, 7, "NIFTY"},
                          {4, 31, 2, "90"},
                          {4, 35, 2, "秒"},
                          {4, 42, 7, "ＮＴＴ"},
                          {4, 60, 6, "秒"}});
}

class SaveHostTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FillDefaultRows(editor);
    SetField(editor.savePath, dir + "/HOST.DAT");
    SetField(editor.hostTable[12].centerName, "NIFTY");
    SetField(editor.hostTable[12].nttSeconds, "90");
    SetField(editor.hostTable[13].carrier, Sjis("新電電"));
    SetField(editor.hostTable[13].newCarrierSeconds, "17");
    editor.currentRow = 12;
    DrawMainScreen(editor);
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
  }
  // The file the table above gives with these closing days.
  static std::string Expected(const std::string& nttDay, const std::string& newDay) {
    std::string bytes;
    for (int row = 0; row < kRowCount; ++row) {
      if (row == 12) bytes += "NIFTY\r\n90\r\n" + kNtt + "\r\n\r\n";
      else if (row == 13) bytes += "\r\n\r\n" + Sjis("新電電") + "\r\n17\r\n";
      else bytes += "\r\n\r\n" + kNtt + "\r\n\r\n";
    }
    return bytes + nttDay + "\r\n" + newDay + "\r\n";
  }
  TestDirectory scratch{"save_host_table_test"};
  std::string dir = scratch.Path();
  EditorState editor{};
};

TEST_F(SaveHostTableTest, TheNttPromptWaitsOnRowSeven) {
  std::vector<MapText> map = EditedScreen();
  map.push_back({7, 1, 2, std::string(kNttPrompt) + "\n" + kNttChoices});
  EXPECT_EXIT(
      {
        CheckScreenAtExit(map);
        SetTestInput("0789x\x1b\x1b[A\x1b[21~");  // none of them answers: the input ends unanswered
        SaveHostTable(editor);
      },
      ::testing::ExitedWithCode(1), "screen differences: \\[\\] at 7,68 shown");
}

// Each answer is shown after the prompt; the choices turn blue and the
// new-carrier prompt waits on row 9.
TEST_F(SaveHostTableTest, EachNttAnswerIsShownAndTheNewCarrierPromptFollows) {
  struct Case {
    const char* key;
    const char* shown;
  };
  const Case cases[] = {{"\r", ""},     {"1", "20日"}, {"2", "25日"}, {"3", "月末"},
                        {"4", " 5日"}, {"5", "10日"}, {"6", "15日"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    std::vector<MapText> map = EditedScreen();
    map.push_back({7, 1, 2, kNttPrompt});
    map.push_back({7, 68, 2, c.shown});
    map.push_back({8, 1, 1, kNttChoices});
    map.push_back({9, 1, 2, kNewCarrierPrompt});
    map.push_back({9, 66, 2, "12"});  // the answer as typed so far
    EXPECT_EXIT(
        {
          CheckScreenAtExit(map);
          SetTestInput(std::string("x") + c.key + "12");
          SaveHostTable(editor);
        },
        ::testing::ExitedWithCode(1), "screen differences: \\[\\] at 8,1");
  }
}

TEST_F(SaveHostTableTest, TheClosingDaysEndTheFileAndTheClosingMessageFollows) {
  struct Case {
    std::string keys;
    const char* nttDay;
    const char* newDay;
    int bells;  // the closing message's, and one for each refused byte
  };
  const Case cases[] = {
      {"\r\r", "", "", 1},
      {"3" "10\r", "31", "10", 1},
      {"4" "5\r", "5", "5", 1},
      {"1" "1234\r", "20", "123", 2},  // a fourth byte is refused while it is typed
      {"6" "%d\r", "15", "%d", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Write("HOST.DAT", "the table of yesterday\r\n");
    const int bells = CurrentScreen().pendingBells;
    SetTestInput(c.keys);
    EXPECT_EQ(SaveHostTable(editor), Outcome::Saved);
    EXPECT_EQ(DifferencesFromMap(CurrentScreen(), {
                                                      {5, 15, 7, "ＨＯＳＴ．ＤＡＴをＳＡＶＥしました。"},
                                                      {10, 15, 7, "ACCESS.LOG が存在するディレクトリーに"},
                                                      {11, 15, 7, "今 作成した HOST.DAT を入れ"},
                                                      {12, 15, 6, "その同じディレクトリー内で"},
                                                      {13, 15, 6, "RATEMARK.EXE を実行して下さい。"},
                                                  }),
              "");
    EXPECT_EQ(DifferencesFromFrame(CurrentScreen(), {}, 1), "");
    EXPECT_EQ(GetTextPosition(), (TextPosition{13, 15}));
    EXPECT_EQ(CurrentScreen().cursor, (TextPosition{16, 1}));  // after the three line ends
    EXPECT_TRUE(CurrentScreen().cursorVisible);
    EXPECT_EQ(CurrentScreen().pendingBells, bells + c.bells);
    EXPECT_EQ(CurrentScreen().textColor, 7);
    EXPECT_EQ(Read("HOST.DAT"), Expected(c.nttDay, c.newDay));
  }
}

TEST_F(SaveHostTableTest, AFailedSaveSaysSoAndKeepsTheOldFileAndEveryEdit) {
  Write("HOST.DAT", "the table of yesterday\r\n");
  ASSERT_EQ(mkdir((dir + "/HOST.DAT.tmp").c_str(), 0755), 0);  // the fresh copy cannot be made
  EXPECT_EXIT(
      {
        // The reason, and what a key does: the user does not take the wait for a hang.
        CheckScreenAtExit({{5, 15, 7, "ＨＯＳＴ．ＤＡＴが書き込めません！"},
                           {7, 15, 7, "Is a directory"},
                           {10, 15, 6, "何かキーを押すと編集画面に戻ります。"}});
        SetTestInput("2" "10\r");
        SaveHostTable(editor);
      },
      ::testing::ExitedWithCode(1), "screen differences: \\[\\] at 10,15");

  TakeFailureReports();
  const EditorState before = editor;
  SetTestInput("2" "10\r" "x");  // any key goes back to the editor
  EXPECT_EQ(SaveHostTable(editor), Outcome::GoOn);
  EXPECT_NE(FailureReportMark(), 0u);  // its line is queued for the end
  EXPECT_EQ(DifferencesFromMap(CurrentScreen(), EditedScreen()), "");
  EXPECT_EQ(DifferencesFromFrame(CurrentScreen(), EditorFrame(), 1), "");
  EXPECT_EQ(GetTextPosition(), (TextPosition{4, 42}));
  EXPECT_EQ(std::memcmp(before.hostTable, editor.hostTable, sizeof editor.hostTable), 0);
  EXPECT_EQ(editor.currentRow, 12);
  EXPECT_EQ(Read("HOST.DAT"), "the table of yesterday\r\n");

  // Once the way is free, f·10 asks both days again and saves.
  ASSERT_EQ(rmdir((dir + "/HOST.DAT.tmp").c_str()), 0);
  SetTextPosition(4, 29);
  SetTestInput("\x1b[21~" "5" "\r");
  EXPECT_EQ(DispatchKey(editor), Outcome::Saved);
  EXPECT_EQ(Read("HOST.DAT"), Expected("10", ""));
  EXPECT_EQ(TakeFailureReports(), "");  // made good: the end reports nothing
}

// The f·10 that failed then reaches the value handler of its field.
TEST_F(SaveHostTableTest, AfterAFailedSaveTheKeyGoesOnToTheField) {
  ASSERT_EQ(mkdir((dir + "/HOST.DAT.tmp").c_str(), 0755), 0);
  SetTextPosition(4, 29);
  SetTestInput("\x1b[21~" "1" "\r" "x");
  EXPECT_EQ(DispatchKey(editor), Outcome::GoOn);
  EXPECT_EQ(GetTextPosition(), (TextPosition{4, 42}));
  EXPECT_STREQ(editor.hostTable[12].nttSeconds, "90");
}

}  // namespace
