// The center name of a row: the 20-byte cut that never splits a double-byte
// character, and the INS command that types a name at row 4, column 6.
#pragma once

#include <cstddef>
#include <string_view>

#include "editor/editor_state.h"

// The longest run of whole characters from the start of `text` that fits in
// 20 bytes. A lead byte followed by a trail byte is one character; a lead
// byte without one counts as a single byte.
std::string_view CutCenterName(std::string_view text);

// INS: blanks the name's place with a beep, reads a line there (echoed),
// keeps its cut as the current row's name, beeps and shows the row with the
// cursor on the carrier field.
void EnterCenterName(EditorState& editor);
