#include "editor/run_editor.h"

#include <unistd.h>

#include <cstring>
#include <string_view>

#include "editor/dispatch.h"
#include "editor/load_host_table.h"
#include "editor/main_screen.h"
#include "editor/screen_fit.h"
#include "hosttable/text_builder.h"
#include "signals/interrupt.h"

namespace {

void WriteError(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(STDERR_FILENO, text.data(), text.size());
    if (written <= 0) return;
    text.remove_prefix(static_cast<size_t>(written));
  }
}

// Paths are data: written as they are, never through a format.
int Refuse(std::string_view reason, std::string_view detail) {
  WriteError("hostset: ");
  WriteError(reason);
  WriteError(detail);
  WriteError("\n");
  return 1;
}

int ExitCode(Outcome outcome) {
  if (outcome == Outcome::Failed) return 128 + PendingSignal();
  return 0;
}

}  // namespace

int RunEditor(EditorState& editor, int argc, char** argv) {
  TerminalSize size{};
  if (!TerminalFitsScreen(STDOUT_FILENO, size)) {
    TextBuilder shown;
    shown.AppendNumber(size.columns).Append(" x ").AppendNumber(size.rows);
    return Refuse("the terminal must be at least 80 x 25 to show the editor; it is ", shown.View());
  }
  // A load that fails has said why; starting without the table would
  // overwrite it at the next save.
  if (LoadHostTable(editor, argc, argv) != LoadResult::Loaded) return 1;
  DrawMainScreen(editor);
  for (;;) {
    const Outcome outcome = DispatchKey(editor);
    if (outcome != Outcome::GoOn) return ExitCode(outcome);
  }
}
