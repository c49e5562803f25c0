/*
 * Applies one key to the current row's carrier field, then redraws the row whatever the key was.
 */
#include "editor/carrier_choice.h"

#include "console/console.h"
#include "editor/editor_texts.h"
#include "editor/main_screen.h"

void ChooseCarrier(EditorState& editor, KeyCode key) {
  HostTextEntry& entry = CurrentEntry(editor);
  switch (KeyCharacter(key)) {
    case '1':
      SetField(entry.carrier, HostsetTexts().ntt);
      // The chosen carrier's own seconds stay: "1" on a row with NTT and "90" keeps the "90".
      SetField(entry.newCarrierSeconds, "");
      SetTextPosition(kDataRow, kNttSecondsColumn);
      break;
    case '2':
      SetField(entry.carrier, HostsetTexts().newCarrier);
      SetField(entry.nttSeconds, "");
      SetTextPosition(kDataRow, kNewCarrierSecondsColumn);
      break;
    default:
      break;
  }
  ShowCurrentRow(editor);
}
