// The quit question at row 5, column 5.
#include "editor/confirm_quit.h"

#include <string>

#include "console/console.h"
#include "editor/editor_texts.h"
#include "editor/main_screen.h"
#include "console/sjis.h"

namespace {

// Made before main, once.
const std::string question = Sjis("何もしないでＤＯＳへ戻ります。　いいですか？　Ｙ／Ｎ");

}  // namespace

Outcome ConfirmQuit(EditorState& editor) {
  ClearScreen();
  SetTextPosition(5, 5);
  SetTextColor(kWhiteText);
  Print(question);
  for (;;) {
    const uint8_t character = ReadChar();
    if (character == 'Y' || character == 'y') {
      // The screen is cleared after the bell, so nothing of the question is left when the caller
      // gets Quit.
      Print(HostsetTexts().bell);
      ClearScreen();
      return Outcome::Quit;
    }
    if (character == 'N' || character == 'n') break;
  }
  // The question wiped the editor screen, so it is drawn anew before ShowCurrentRow; currentRow
  // and the table are not touched here.
  Print(HostsetTexts().bell);
  DrawMainScreen(editor);
  ShowCurrentRow(editor);
  return Outcome::GoOn;
}
