#include "editor/dispatch.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "editor/host_file.h"
#include "editor/main_screen.h"
#include "console/sjis.h"
#include "testing/test_directory.h"

namespace {

// Terminal bytes of the keys, as the keyboard decodes them.
constexpr const char* kUp = "\x1b[A";
constexpr const char* kDown = "\x1b[B";
constexpr const char* kRollUp = "\x1b[6~";
constexpr const char* kRollDown = "\x1b[5~";
constexpr const char* kIns = "\x1b[2~";
constexpr const char* kHelp = "\x1bOP";
constexpr const char* kF10 = "\x1b[21~";

class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FillDefaultRows(editor);
    for (int row = 0; row < kRowCount; row += 2) SetField(editor.hostTable[row].carrier, Sjis("新電電"));
    editor.currentRow = 0;
    DrawMainScreen(editor);
  }
  // Row and field as the user left them.
  void Place(int row, int column) {
    editor.currentRow = static_cast<int16_t>(row);
    ShowCurrentRow(editor);
    SetTextPosition(4, column);
  }
  Outcome Press(const std::string& keys) {
    SetTestInput(keys);
    return DispatchKey(editor);
  }
  int Column() const { return GetTextPosition().column; }
  // The row number as row 4 shows it.
  std::string ShownNumber() const {
    std::string number;
    for (int c = 2; c < 5 && CurrentScreen().At(4, c).byte != ' '; ++c) {
      number += static_cast<char>(CurrentScreen().At(4, c).byte);
    }
    return number;
  }
  EditorState editor{};
};

TEST_F(DispatchTest, RowsWrapAroundAndKeepTheField) {
  struct Case {
    int row;
    int column;
    const char* keys;
    int rowAfter;
  };
  const Case cases[] = {
      {0, 42, kUp, 99},      {0, 42, kRollDown, 99}, {99, 42, kDown, 0}, {99, 42, "\r", 0},
      {99, 42, kRollUp, 0},  {5, 42, kUp, 4},        {5, 42, kDown, 6},  {98, 29, kDown, 99},
      {1, 54, kUp, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + " " + (c.keys + 1));
    Place(c.row, c.column);
    Press(c.keys);
    EXPECT_EQ(editor.currentRow, c.rowAfter);
    EXPECT_EQ(ShownNumber(), std::to_string(c.rowAfter));
    EXPECT_EQ(Column(), c.column);
  }
}

TEST_F(DispatchTest, ArrowsMoveBetweenFieldsInARing) {
  struct Case {
    int column;
    KeyCode key;
    int columnAfter;
  };
  const Case cases[] = {
      {29, kKeyLeft, 54}, {42, kKeyLeft, 29},  {54, kKeyLeft, 42},
      {29, kKeyRight, 42}, {42, kKeyRight, 54}, {54, kKeyRight, 29},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.column) + (c.key == kKeyLeft ? " left" : " right"));
    Place(1, c.column);  // an NTT row: no field is locked
    const HostTextEntry before = CurrentEntry(editor);
    DispatchKeyCode(editor, c.key);
    EXPECT_EQ(Column(), c.columnAfter);
    EXPECT_EQ(editor.currentRow, 1);
    EXPECT_EQ(std::memcmp(&before, &CurrentEntry(editor), sizeof before), 0);
  }
  FieldLeft(6);  // a column that is no field stays
  EXPECT_EQ(Column(), 6);
  FieldRight(6);
  EXPECT_EQ(Column(), 6);
}

// The carrier field's handler redraws the row for every key, the seconds
// fields' handlers ignore arrows: which one gets the arrow shows in the
// colour of a choice label, yellow until the row is redrawn.
TEST_F(DispatchTest, TheFieldActiveBeforeTheCommandGetsTheKey) {
  struct Case {
    int columnBefore;
    KeyCode key;
    int columnAfter;
    int labelColour;
  };
  const Case cases[] = {
      {42, kKeyLeft, 29, 2},   // ChooseCarrier redraws
      {42, kKeyRight, 54, 2},
      {29, kKeyRight, 42, 6},  // ChooseNttSeconds leaves the label
      {29, kKeyLeft, 54, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columnBefore) + (c.key == kKeyLeft ? " left" : " right"));
    Place(1, 29);
    DispatchKeyCode(editor, CharacterKey('6'));
    ASSERT_EQ(CurrentScreen().At(4, 31).attribute.colour, 6);
    SetTextPosition(4, c.columnBefore);
    DispatchKeyCode(editor, c.key);
    EXPECT_EQ(Column(), c.columnAfter);
    EXPECT_EQ(CurrentScreen().At(4, 31).attribute.colour, c.labelColour);
  }
}

// The value handler of the field active before the command gets the key on
// the row the command moved to.
TEST_F(DispatchTest, MovingKeysOnASecondsFieldThenMeetTheNewRowsHandler) {
  struct Case {
    const char* what;
    int row;  // even rows are the new carrier's, odd rows NTT's
    int column;
    const char* keys;
    int rowAfter;
    int columnAfter;
  };
  const Case cases[] = {
      {"RETURN to an NTT row", 0, 29, "\r", 1, 42},
      {"RETURN to a new-carrier row", 1, 29, "\r", 2, 29},
      {"RETURN from row 99", 99, 29, "\r", 0, 29},
      {"ROLL UP to an NTT row", 0, 29, kRollUp, 1, 42},
      {"down to an NTT row", 0, 29, kDown, 1, 29},
      {"ROLL UP to a new-carrier row", 1, 29, kRollUp, 2, 29},
      {"ROLL DOWN to an NTT row", 2, 29, kRollDown, 1, 42},
      {"up to an NTT row", 2, 29, kUp, 1, 29},
      {"ROLL UP to a new-carrier row, new-carrier field", 1, 54, kRollUp, 2, 42},
      {"down to a new-carrier row, new-carrier field", 1, 54, kDown, 2, 54},
      {"ROLL UP to an NTT row, new-carrier field", 0, 54, kRollUp, 1, 54},
      {"RETURN on the carrier field", 0, 42, "\r", 1, 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Place(c.row, c.column);
    Press(c.keys);
    EXPECT_EQ(editor.currentRow, c.rowAfter);
    EXPECT_EQ(Column(), c.columnAfter);
    EXPECT_STREQ(CurrentEntry(editor).nttSeconds, "");
    EXPECT_STREQ(CurrentEntry(editor).newCarrierSeconds, "");
  }
}

TEST_F(DispatchTest, KeysOnALockedFieldChangeNothing) {
  Place(4, 29);  // a new-carrier row: its NTT field is locked
  const std::string keys[] = {"0", "5", "8", "A", "b", "x", " ", "\x1b[1;5Q"};
  for (const std::string& key : keys) {
    SCOPED_TRACE(key);
    const int bells = CurrentScreen().pendingBells;
    Press(key);
    EXPECT_STREQ(CurrentEntry(editor).nttSeconds, "");
    EXPECT_EQ(Column(), 29);
    EXPECT_EQ(CurrentScreen().pendingBells, bells);
  }
  Place(5, 54);  // an NTT row: its new-carrier field is locked
  Press("3");
  EXPECT_STREQ(CurrentEntry(editor).newCarrierSeconds, "");
  EXPECT_EQ(Column(), 54);
}

TEST_F(DispatchTest, ValueKeysGoToTheActiveFieldsHandler) {
  struct Case {
    int row;
    int column;
    const char* keys;
    const char* ntt;
    const char* newCarrier;
    int columnAfter;
  };
  const Case cases[] = {
      {1, 29, "6", "16", "", 42},
      {1, 29, "\x1bOt", "22.5", "", 42},  // the keypad's 4 is the main keyboard's
      {1, 29, "x", "", "", 42},           // no value key: back to the carrier field
      {0, 54, "\x1bOw", "", "17", 42},
      {0, 42, "1", "", "", 29},           // the carrier becomes NTT
      {1, 42, "2", "", "", 54},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    SetUp();
    Place(c.row, c.column);
    Press(c.keys);
    EXPECT_STREQ(CurrentEntry(editor).nttSeconds, c.ntt);
    EXPECT_STREQ(CurrentEntry(editor).newCarrierSeconds, c.newCarrier);
    EXPECT_EQ(Column(), c.columnAfter);
  }
}

// Commands that leave row 4 come back with the cursor on the carrier field.
TEST_F(DispatchTest, CommandsThatRedrawEndOnTheCarrierField) {
  struct Case {
    const char* what;
    std::string keys;
  };
  const Case cases[] = {
      {"INS", std::string(kIns) + "NAME\r"},
      {"HELP, left with f-10", std::string(kHelp) + kF10},
      {"HELP, left with RETURN", std::string(kHelp) + "\r"},
      {"HELP, left with ESC", std::string(kHelp) + "\x1b"},
      {"ESC then N", "\x1bN"},
      {"ESC then n", "\x1bx1n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Place(7, 29);
    Press(c.keys);
    EXPECT_EQ(editor.currentRow, 7);  // the key that left help did nothing else
    EXPECT_EQ(Column(), 42);
    EXPECT_EQ(GetTextPosition().row, 4);
  }
  EXPECT_STREQ(editor.hostTable[7].centerName, "NAME");
}

// Saving and quitting end the run there: the field's value handler, which
// would draw on the screen left behind, never sees their key.
TEST_F(DispatchTest, OnlySavingAndQuittingEndTheRun) {
  const TestDirectory scratch("dispatch_test");
  const std::string& dir = scratch.Path();
  SetField(editor.savePath, dir + "/HOST.DAT");
  struct Case {
    const char* what;
    std::string keys;
    Outcome outcome;
    TextPosition position;
  };
  const Case cases[] = {
      {"ESC then y", "\x1by", Outcome::Quit, {1, 1}},
      {"ESC then n", "\x1bn", Outcome::GoOn, {4, 42}},
      {"f-10", std::string(kF10) + "1" "\r", Outcome::Saved, {13, 15}},
      {"HELP", std::string(kHelp) + "x", Outcome::GoOn, {4, 42}},
      {"INS", std::string(kIns) + "\r", Outcome::GoOn, {4, 42}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrawMainScreen(editor);
    Place(3, 29);
    EXPECT_EQ(Press(c.keys), c.outcome);
    EXPECT_EQ(GetTextPosition(), c.position);
  }
}

}  // namespace
