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

using Command = void (*)(EditorState& editor, int column);

struct CommandKey {
  KeyCode key;
  Command action;
};

// The complete set of command keys, compared in this order.
constexpr CommandKey kCommands[] = {
    {kKeyEsc, [](EditorState& editor, int) { ConfirmQuit(editor); }},
    {kKeyReturn, [](EditorState& editor, int) { NextRow(editor); }},
    {kKeyRollUp, [](EditorState& editor, int) { NextRow(editor); }},
    {kKeyRollDown, [](EditorState& editor, int) { PreviousRow(editor); }},
    {kKeyIns, [](EditorState& editor, int) { EnterCenterName(editor); }},
    {kKeyUp, [](EditorState& editor, int) { PreviousRow(editor); }},
    {kKeyLeft, [](EditorState&, int column) { FieldLeft(column); }},
    {kKeyRight, [](EditorState&, int column) { FieldRight(column); }},
    {kKeyDown, [](EditorState& editor, int) { NextRow(editor); }},
    {kKeyHelp, [](EditorState& editor, int) { ShowTariffHelp(editor); }},
    {kKeyF10, [](EditorState& editor, int) { SaveHostTable(editor); }},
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
  int target = column;
  for (const FieldRing& field : kRing) {
    if (field.column == column) target = left ? field.left : field.right;
  }
  SetTextPosition(kDataRow, target);
}

}  // namespace

void DispatchKey(EditorState& editor) {
  DiscardInput();
  DispatchKeyCode(editor, ReadKey());
}

void DispatchKeyCode(EditorState& editor, KeyCode key) {
  // The field is the one active when the key came, whatever the command does.
  const int column = GetTextPosition().column;
  for (const CommandKey& command : kCommands) {
    if (command.key == key) {
      command.action(editor, column);
      break;
    }
  }
  for (const FieldHandler& field : kFields) {
    if (field.column == column) field.handler(editor, key);
  }
}

void PreviousRow(EditorState& editor) {
  editor.currentRow = static_cast<int16_t>(editor.currentRow == 0 ? kRowCount - 1 : editor.currentRow - 1);
  ShowCurrentRow(editor);
}

void NextRow(EditorState& editor) {
  editor.currentRow = static_cast<int16_t>(editor.currentRow == kRowCount - 1 ? 0 : editor.currentRow + 1);
  ShowCurrentRow(editor);
}

void FieldLeft(int column) { MoveField(column, true); }

void FieldRight(int column) { MoveField(column, false); }
