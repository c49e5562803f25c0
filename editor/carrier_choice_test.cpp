/*
 * Runs ChooseCarrier on row 12 of a default table and checks the entry's fields, the cursor and
 * the row on the screen. The editor and the screen carry over from one pass of a loop to the next,
 * so each pass first sets the carrier, the seconds it looks at and the cursor.
 */
#include "editor/carrier_choice.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "editor/host_file.h"
#include "editor/main_screen.h"
#include "console/sjis.h"

namespace {

class CarrierChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FillDefaultRows(editor);
    editor.currentRow = 12;
    // CurrentEntry follows currentRow, so the row is chosen before the name is stored.
    SetField(CurrentEntry(editor).centerName, "NIFTY");
    DrawMainScreen(editor);
  }
  std::string Row4() const {
    std::string row;
    // The cells give Shift-JIS bytes, so text sought in this row must be converted with Sjis
    // first.
    for (int c = 1; c <= 80; ++c) row += static_cast<char>(CurrentScreen().At(4, c).byte);
    return row;
  }
  EditorState editor{};
};

TEST_F(CarrierChoiceTest, ChoosingACarrierEmptiesTheOtherCodeAndGoesToItsField) {
  struct Case {
    const char* carrierBefore;
    const char* nttBefore;
    const char* newBefore;
    char key;
    const char* carrierAfter;
    const char* nttAfter;
    const char* newAfter;
    int column;
  };
  const Case cases[] = {
      {"新電電", "", "24", '1', "ＮＴＴ", "", "", 29},
      {"ＮＴＴ", "90", "", '1', "ＮＴＴ", "90", "", 29},
      {"ＮＴＴ", "90", "", '2', "新電電", "", "", 54},
      {"新電電", "", "17", '2', "新電電", "", "17", 54},
      {"", "36", "24", '2', "新電電", "", "24", 54},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.key) + " on " + c.carrierBefore);
    HostTextEntry& entry = CurrentEntry(editor);
    SetField(entry.carrier, Sjis(c.carrierBefore));
    SetField(entry.nttSeconds, c.nttBefore);
    SetField(entry.newCarrierSeconds, c.newBefore);
    // Column 42 is neither 29 nor 54, so a cursor that was not moved fails the check.
    SetTextPosition(4, 42);
    ChooseCarrier(editor, CharacterKey(static_cast<uint8_t>(c.key)));
    EXPECT_EQ(std::string(entry.carrier), Sjis(c.carrierAfter));
    EXPECT_STREQ(entry.nttSeconds, c.nttAfter);
    EXPECT_STREQ(entry.newCarrierSeconds, c.newAfter);
    EXPECT_EQ(GetTextPosition(), (TextPosition{4, c.column}));
    EXPECT_NE(Row4().find(Sjis(c.carrierAfter)), std::string::npos);  // shown at once
  }
}

TEST_F(CarrierChoiceTest, OtherKeysOnlyRedrawTheRow) {
  const KeyCode keys[] = {CharacterKey('3'), CharacterKey('A'), kKeyLeft, kKeyReturn};
  for (KeyCode key : keys) {
    SCOPED_TRACE(key);
    SetField(CurrentEntry(editor).carrier, Sjis("新電電"));
    SetField(CurrentEntry(editor).newCarrierSeconds, "36");
    SetTextPosition(4, 29);  // where a preceding ← left the cursor
    const HostTextEntry before = CurrentEntry(editor);
    ChooseCarrier(editor, key);
    EXPECT_EQ(std::memcmp(&before, &CurrentEntry(editor), sizeof before), 0);
    EXPECT_EQ(GetTextPosition(), (TextPosition{4, 29}));
    // The "36" was stored without drawing, so on the first pass only the redraw can have put it on
    // the screen.
    EXPECT_NE(Row4().find("36"), std::string::npos);
  }
}

}  // namespace
