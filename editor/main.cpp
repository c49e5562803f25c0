// hostset: edits the host table HOST.DAT of ratemark.
#include "console/console.h"
#include "editor/editor_state.h"
#include "signals/interrupt.h"
#include "editor/run_editor.h"

namespace {
EditorState editor;  // the program's whole state, fixed-size
}

int main(int argc, char** argv) {
  InstallInterruptHandlers();
  StartConsole();
  RunEditor(editor, argc, argv);
}
