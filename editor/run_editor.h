// hostset from start to end: the checks that keep it from drawing or
// writing where it must not, the load, the screen, then the key loop.
#pragma once

#include "editor/editor_state.h"

// The run's exit code: 0 once the table is saved or the user quits; 1, with
// a message on standard error, when the terminal is smaller than 80 x 24,
// keys and screen are on a terminal that TERM does not describe, keys come
// from a terminal while the screen goes elsewhere, HOST.DAT exists but
// cannot be read, two names could be meant, the path is too long or its
// directory is missing or no directory; 128 + the signal's number when a
// signal came during the save.
//
// A wait for a key that ends on Ctrl-C, a signal or a closed terminal does
// not come back here: the console ends the program itself (console.h), as
// it must to show the screen and restore the terminal from wherever the
// key was awaited.
int RunEditor(EditorState& editor, int argc, char** argv);
