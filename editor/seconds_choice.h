// The tariff choices of both carriers: the legend of rows 12 to 24 that
// lists them, and the value keys of the two seconds fields (row 4, columns
// 29 and 54) that store a choice's seconds code and show its label.
#pragma once

#include "editor/editor_state.h"
#include "console/key_codes.h"

// Rows 12 to 24 of the editor screen.
void DrawTariffLegend();

// Value keys "0" to "8", "A"/"a", "B"/"b" of the NTT seconds field. Ignored
// on a row whose carrier is "新電電"; otherwise every key but the arrows
// ends with the cursor on the carrier field.
void ChooseNttSeconds(EditorState& editor, KeyCode key);

// Value keys "0" to "7" of the new-carrier seconds field; ignored on a row
// whose carrier is "ＮＴＴ", otherwise as above.
void ChooseNewCarrierSeconds(EditorState& editor, KeyCode key);
