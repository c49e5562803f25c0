/*
 * Turns one key into at most one command and then at most one field handler. DispatchKeyCode notes
 * the cursor column, looks the key up in the command table, and hands the same key to the handler
 * of the noted column unless the command ended the run. The cursor column is the only record of
 * the active field, so moving the cursor changes which handler gets the next key.
 */
#include "editor/dispatch.h"

#include <iterator>

#include "editor/carrier_choice.h"
#include "editor/center_name.h"
#include "editor/closing_days_and_save.h"
#include "editor/confirm_quit.h"
#include "console/console.h"
#include "editor/main_screen.h"
#include "editor/seconds_choice.h"
#include "editor/tariff_help.h"

namespace {

using Command = Outcome (*)(EditorState& editor, int column);

struct CommandKey {
  KeyCode key;
  Command action;
};

// Only saving and quitting can end the run; every other command goes on.
template <void (*Action)(EditorState&)>
Outcome GoOnAfter(EditorState& editor, int) {
  Action(editor);
  return Outcome::GoOn;
}

// The column is passed in as noted before the command, and the function is a template argument, so
// each instance fits the plain Command pointer.
template <void (*Move)(int)>
Outcome GoOnAfterMove(EditorState&, int column) {
  Move(column);
  return Outcome::GoOn;
}

// The complete set of command keys, compared in this order.
constexpr CommandKey kCommands[] = {
    {kKeyEsc, [](EditorState& editor, int) { return ConfirmQuit(editor); }},
    {kKeyReturn, GoOnAfter<NextRow>},
    {kKeyRollUp, GoOnAfter<NextRow>},
    {kKeyRollDown, GoOnAfter<PreviousRow>},
    {kKeyIns, GoOnAfter<EnterCenterName>},
    {kKeyUp, GoOnAfter<PreviousRow>},
    {kKeyLeft, GoOnAfterMove<FieldLeft>},
    {kKeyRight, GoOnAfterMove<FieldRight>},
    {kKeyDown, GoOnAfter<NextRow>},
    {kKeyHelp, GoOnAfter<ShowTariffHelp>},
    {kKeyF10, [](EditorState& editor, int) { return SaveHostTable(editor); }},
};

using ValueHandler = void (*)(EditorState& editor, KeyCode key);

struct FieldHandler {
  int column;
  ValueHandler handler;
};

constexpr FieldHandler kFields[] = {
    {kCarrierColumn, ChooseCarrier},
    {kNttSecondsColumn, ChooseNttSeconds},
    {kNewCarrierSecondsColumn, ChooseNewCarrierSeconds},
};

struct FieldRing {
  int column;
  int left;
  int right;
};

constexpr FieldRing kRing[] = {
    {kNttSecondsColumn, kNewCarrierSecondsColumn, kCarrierColumn},
    {kCarrierColumn, kNttSecondsColumn, kNewCarrierSecondsColumn},
    {kNewCarrierSecondsColumn, kCarrierColumn, kNttSecondsColumn},
};

void MoveField(int column, bool left) {
  // A column missing from the ring keeps this value, so the cursor stays in its column.
  int target = column;
  for (const FieldRing& field : kRing) {
    if (field.column == column) target = left ? field.left : field.right;
  }
  SetTextPosition(kDataRow, target);
}

}  // namespace

Outcome DispatchKey(EditorState& editor) {
  // Must come before ReadKey, or leftover input would be taken as the next key.
  DiscardInput();
  return DispatchKeyCode(editor, ReadKey());
}

Outcome DispatchKeyCode(EditorState& editor, KeyCode key) {
  // The field is the one active when the key came, whatever the command does.
  const int column = GetTextPosition().column;
  for (const CommandKey& command : kCommands) {
    if (command.key != key) continue;
    const Outcome outcome = command.action(editor, column);
    if (outcome != Outcome::GoOn) return outcome;
    break;
  }
  // The column is the old one but currentRow may be new: RETURN at row 0, column 29 first moves to
  // row 1, then ChooseNttSeconds gets RETURN for row 1.
  for (const FieldHandler& field : kFields) {
    if (field.column == column) field.handler(editor, key);
  }
  return Outcome::GoOn;
}

void PreviousRow(EditorState& editor) {
  // Wrapping is tested before subtracting, so currentRow stays within 0 to 99 and can index
  // hostTable.
  editor.currentRow = static_cast<int16_t>(editor.currentRow == 0 ? kRowCount - 1 : editor.currentRow - 1);
  ShowCurrentRow(editor);
}

void NextRow(EditorState& editor) {
  editor.currentRow = static_cast<int16_t>(editor.currentRow == kRowCount - 1 ? 0 : editor.currentRow + 1);
  ShowCurrentRow(editor);
}

void FieldLeft(int column) { MoveField(column, true); }

void FieldRight(int column) { MoveField(column, false); }
