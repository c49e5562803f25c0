/*
 * Drives the two seconds-field key handlers against the in-memory screen and checks what a key
 * leaves behind: the stored code, the label in row 4, the bell and the cursor. The fixture redraws
 * one row with a known carrier and empty seconds; a test then calls a handler directly and reads
 * the outcome from the shared editor state and CurrentScreen(). Bells add up on that screen, so
 * they are compared with a count taken just before the key.
 */
#include "editor/seconds_choice.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "editor/host_file.h"
#include "console/key_codes.h"
#include "editor/main_screen.h"
#include "console/sjis.h"

namespace {

// The bytes of row 4 from `column` on, `count` cells.
std::string RowBytes(int column, int count) {
  // One byte per cell in the screen's own encoding, so a full-width character fills two cells: "
  // 180 秒   " takes 2+3+1+2+3 = 11 cells, the width compared for a label.
  std::string bytes;
  for (int c = column; c < column + count; ++c) bytes += static_cast<char>(CurrentScreen().At(4, c).byte);
  return bytes;
}

class SecondsChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FillDefaultRows(editor);
    editor.currentRow = 3;
    DrawMainScreen(editor);
  }
  // Puts the row's carrier and the cursor on a field, as the user would.
  void Prepare(const char* carrier, int column) {
    SetField(CurrentEntry(editor).carrier, Sjis(carrier));
    // Both codes are emptied for each key. Keys 6 and 7 both store "16", so without this key 7
    // would pass on what key 6 had left.
    SetField(CurrentEntry(editor).nttSeconds, "");
    SetField(CurrentEntry(editor).newCarrierSeconds, "");
    ShowCurrentRow(editor);
    // Comes after the redraw, which places text on row 4 itself.
    SetTextPosition(4, column);
  }
  int Bells() const { return CurrentScreen().pendingBells; }
  EditorState editor{};
};

struct Choice {
  char key;
  const char* code;
  const char* label;
};

TEST_F(SecondsChoiceTest, NttKeysStoreTheirCodeAndShowTheLabel) {
  // The label is not always the code: 6 and 7 store "16" but show 16.5, because that code stands
  // for lower evening and night rates (18 and 22.5) than key 5's "16.5" (22.5 and 30).
  const Choice choices[] = {
      {'0', "180", "  180 秒   "},  {'1', "90", "  90  秒   "},   {'2', "45", "  45  秒   "},
      {'3', "36", "  36  秒   "},   {'4', "22.5", "  22.5秒   "}, {'5', "16.5", "  16.5秒   "},
      {'6', "16", "  16.5秒   "},   {'7', "16", "  16.5秒   "},   {'8', "1800", "ﾃﾚﾎｰﾀﾞｲ1800"},
      {'A', "3601", "ﾃﾚﾎｰﾀﾞｲ360A"}, {'a', "3601", "ﾃﾚﾎｰﾀﾞｲ360A"}, {'B', "3600", "ﾃﾚﾎｰﾀﾞｲ3600"},
      {'b', "3600", "ﾃﾚﾎｰﾀﾞｲ3600"},
  };
  for (const Choice& c : choices) {
    SCOPED_TRACE(c.key);
    Prepare("ＮＴＴ", 29);
    const int bells = Bells();
    ChooseNttSeconds(editor, CharacterKey(static_cast<uint8_t>(c.key)));
    EXPECT_STREQ(CurrentEntry(editor).nttSeconds, c.code);
    EXPECT_EQ(Bells(), bells + 1);
    // Checked before any redraw, so this is the label the handler itself wrote.
    EXPECT_EQ(RowBytes(29, 11), Sjis(c.label));
    EXPECT_EQ(CurrentScreen().At(4, 31).attribute.colour, 6);  // left by the last redraw
    EXPECT_EQ(GetTextPosition(), (TextPosition{4, 42}));
    ShowCurrentRow(editor);  // the redraw shows the same text, now in green
    EXPECT_EQ(RowBytes(29, 11), Sjis(c.label));
    EXPECT_EQ(CurrentScreen().At(4, 31).attribute.colour, 2);
  }
}

TEST_F(SecondsChoiceTest, NewCarrierKeysStoreTheirCodeAndShowTheLabel) {
  // Key 7 stores "17" but shows 18: its day rate equals that of keys 5 and 6, while its evening
  // rate is 20 seconds instead of 26.
  const Choice choices[] = {
      {'0', "45", "  45  秒   "}, {'1', "45", "  45  秒   "}, {'2', "45", "  45  秒   "},
      {'3', "36", "  36  秒   "}, {'4', "24", "  24  秒   "}, {'5', "18", "  18  秒   "},
      {'6', "18", "  18  秒   "}, {'7', "17", "  18  秒   "},
  };
  for (const Choice& c : choices) {
    SCOPED_TRACE(c.key);
    Prepare("新電電", 54);
    const int bells = Bells();
    ChooseNewCarrierSeconds(editor, CharacterKey(static_cast<uint8_t>(c.key)));
    EXPECT_STREQ(CurrentEntry(editor).newCarrierSeconds, c.code);
    EXPECT_EQ(Bells(), bells + 1);
    EXPECT_EQ(RowBytes(54, 11), Sjis(c.label));
    EXPECT_EQ(GetTextPosition(), (TextPosition{4, 42}));
    ShowCurrentRow(editor);
    EXPECT_EQ(RowBytes(54, 11), Sjis(c.label));
  }
}

// Keys that are no choice of the field store nothing and do not beep; on an
// open field all but the arrows send the cursor to the carrier field.
TEST_F(SecondsChoiceTest, OtherKeysStoreNothing) {
  using Handler = void (*)(EditorState&, KeyCode);
  // A cursorAfter of 42 means the field was open and the handler moved on to the carrier; the
  // starting column means an arrow key or a locked field.
  struct Case {
    const char* what;
    Handler handler;
    const char* carrier;
    int column;
    KeyCode key;
    int cursorAfter;
  };
  const Case cases[] = {
      {"9 on NTT", ChooseNttSeconds, "ＮＴＴ", 29, CharacterKey('9'), 42},
      {"C on NTT", ChooseNttSeconds, "ＮＴＴ", 29, CharacterKey('C'), 42},
      {"ROLL UP on NTT", ChooseNttSeconds, "ＮＴＴ", 29, kKeyRollUp, 42},
      {"RETURN on NTT", ChooseNttSeconds, "ＮＴＴ", 29, kKeyReturn, 42},
      {"down on NTT", ChooseNttSeconds, "ＮＴＴ", 29, kKeyDown, 29},
      {"left on NTT", ChooseNttSeconds, "ＮＴＴ", 29, kKeyLeft, 29},
      {"8 on new carrier", ChooseNewCarrierSeconds, "新電電", 54, CharacterKey('8'), 42},
      {"A on new carrier", ChooseNewCarrierSeconds, "新電電", 54, CharacterKey('A'), 42},
      {"B on new carrier", ChooseNewCarrierSeconds, "新電電", 54, CharacterKey('b'), 42},
      {"up on new carrier", ChooseNewCarrierSeconds, "新電電", 54, kKeyUp, 54},
      {"right on new carrier", ChooseNewCarrierSeconds, "新電電", 54, kKeyRight, 54},
      // A field of the other carrier is locked: nothing at all happens.
      {"3 on locked NTT", ChooseNttSeconds, "新電電", 29, CharacterKey('3'), 29},
      {"9 on locked NTT", ChooseNttSeconds, "新電電", 29, CharacterKey('9'), 29},
      {"ROLL UP on locked NTT", ChooseNttSeconds, "新電電", 29, kKeyRollUp, 29},
      {"3 on locked new carrier", ChooseNewCarrierSeconds, "ＮＴＴ", 54, CharacterKey('3'), 54},
      {"RETURN on locked new carrier", ChooseNewCarrierSeconds, "ＮＴＴ", 54, kKeyReturn, 54},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prepare(c.carrier, c.column);
    // Columns 29 to 68 take in both seconds fields and the carrier between them, so a stray label
    // in the other field is noticed too.
    const std::string shown = RowBytes(29, 40);
    const int bells = Bells();
    c.handler(editor, c.key);
    EXPECT_STREQ(CurrentEntry(editor).nttSeconds, "");
    EXPECT_STREQ(CurrentEntry(editor).newCarrierSeconds, "");
    EXPECT_EQ(Bells(), bells);
    EXPECT_EQ(RowBytes(29, 40), shown);
    EXPECT_EQ(GetTextPosition(), (TextPosition{4, c.cursorAfter}));
  }
}

TEST_F(SecondsChoiceTest, AnEmptyCarrierLocksNeitherField) {
  Prepare("", 29);
  ChooseNttSeconds(editor, CharacterKey('3'));
  // The first choice moved the cursor to the carrier field. That the second is accepted also shows
  // the first did not enter ＮＴＴ as carrier, which would have locked this field.
  SetTextPosition(4, 54);
  ChooseNewCarrierSeconds(editor, CharacterKey('4'));
  EXPECT_STREQ(CurrentEntry(editor).nttSeconds, "36");
  EXPECT_STREQ(CurrentEntry(editor).newCarrierSeconds, "24");
}

}  // namespace
