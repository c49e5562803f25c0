// hostset from start to end: the checks that keep it from drawing or
// writing where it must not, the load, the screen, then the key loop.
#pragma once

#include "editor/editor_state.h"

// Never returns: the run ends with exit code 0 on saving or quitting, and
// with exit code 1 and a message on standard error when the terminal is
// smaller than 80 x 25 or HOST.DAT exists but cannot be read.
[[noreturn]] void RunEditor(EditorState& editor, int argc, char** argv);
