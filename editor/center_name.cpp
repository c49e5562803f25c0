// Typing a center name. The name field starts at row 4, column 6.
#include "editor/center_name.h"

#include <cstdint>

#include "console/console.h"
#include "editor/editor_texts.h"
#include "editor/main_screen.h"
#include "console/sjis.h"

namespace {

constexpr int kNameColumn = 6;
constexpr size_t kLineBufferSize = 82;  // the line input keeps 81 bytes
constexpr std::string_view kNameBlank = "                       ";  // columns 6 to 28

}  // namespace

std::string_view CutCenterName(std::string_view text) {
  size_t kept = 0;
  while (kept < text.size()) {
    // The size check comes before the trail byte is read, so a lead byte that ends the text counts
    // as one byte.
    const bool pair = IsSjisLead(static_cast<uint8_t>(text[kept])) && kept + 1 < text.size() &&
                      IsSjisTrail(static_cast<uint8_t>(text[kept + 1]));
    const size_t next = kept + (pair ? 2 : 1);
    // Nineteen single bytes and then a pair give next = 21, so the loop stops at 19 and byte 20
    // stays unused.
    if (next > kCenterNameLimit) break;
    kept = next;
  }
  return text.substr(0, kept);
}

void EnterCenterName(EditorState& editor) {
  SetTextPosition(kDataRow, kNameColumn);
  Print(HostsetTexts().bell);
  Print(kNameBlank);
  // Printing the 23 blanks moved the cursor on from column 6, where the echo of the typed line
  // must start.
  SetTextPosition(kDataRow, kNameColumn);
  char line[kLineBufferSize];
  const size_t length = ReadLine(line, sizeof line);
  SetField(CurrentEntry(editor).centerName, CutCenterName(std::string_view(line, length)));
  DiscardInput();
  Print(HostsetTexts().bell);
  SetTextPosition(kDataRow, kCarrierColumn);
  ShowCurrentRow(editor);
}
