#include "editor/run_editor.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "editor/dispatch.h"
#include "editor/load_host_table.h"
#include "editor/main_screen.h"
#include "editor/save_directory.h"
#include "editor/screen_fit.h"
#include "program/exit_status.h"
#include "program/failure_report.h"
#include "text/text_builder.h"
#include "signals/interrupt.h"

namespace {

// Paths are data: written as they are, never through a format.
int Refuse(std::string_view reason, std::string_view detail) {
  WriteToStandardError("hostset: ");
  WriteToStandardError(reason);
  WriteToStandardError(detail);
  WriteToStandardError("\n");
  return kExitFailure;
}

// TERM is the user's: written as it is.
int RefuseTerm() {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    return Refuse("TERM is not set, so the editor cannot be drawn; ",
                  "set TERM to the terminal's type, e.g. TERM=xterm-256color");
  }
  const std::string reason = std::string("TERM=") + term + " names no terminal that can place the cursor, ";
  return Refuse(reason, "so the editor cannot be drawn; set TERM to the terminal's type, e.g. TERM=xterm-256color");
}

int ExitCode(Outcome outcome) {
  if (outcome == Outcome::Failed) return ExitStatusForSignal(PendingSignal());
  return kExitSuccess;
}

}  // namespace

int RunEditor(EditorState& editor, int argc, char** argv) {
  const ConsoleTerminal found = FoundTerminal();
  // In memory only (tests, the screenshot tool) keys come from a script.
  const bool keysFromTerminal = found.started && isatty(STDIN_FILENO) != 0;
  switch (EditorScreenFit(found, keysFromTerminal)) {
    case ScreenFit::Fits:
      break;
    case ScreenFit::TooSmall: {
      TextBuilder shown;
      shown.AppendNumber(found.size.columns).Append(" x ").AppendNumber(found.size.rows);
      return Refuse("the terminal must be at least 80 x 24 to show the editor; it is ", shown.View());
    }
    case ScreenFit::UnknownTerm:
      return RefuseTerm();
    case ScreenFit::Unseen:
      return Refuse("standard output is not a terminal; ", "the editor cannot be seen");
  }
  // A load that fails has said why; starting without the table would
  // overwrite it at the next save.
  if (LoadHostTable(editor, argc, argv) != LoadResult::Loaded) return kExitFailure;
  if (!AcceptSaveDirectory(editor.savePath)) return kExitFailure;
  DrawMainScreen(editor);
  for (;;) {
    const Outcome outcome = DispatchKey(editor);
    if (outcome != Outcome::GoOn) return ExitCode(outcome);
  }
}
