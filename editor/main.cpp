// hostset: edits the host table HOST.DAT of ratemark.
#include "console.h"
#include "editor_state.h"
#include "interrupt.h"
#include "run_editor.h"

namespace {
EditorState editor;  // the program's whole state, fixed-size
}

int main(int argc, char** argv) {
  InstallInterruptHandlers();
  StartConsole();
  RunEditor(editor, argc, argv);
}
