// Whether hostset can draw its screen where the console found standard
// output. Every screen it draws leaves row 25 empty, so 24 rows will do.
#pragma once

#include "console/console.h"

inline constexpr int kEditorRows = 24;

enum class ScreenFit {
  Fits,          // a live terminal, or none with the keys piped (the screen is text at the end)
  Unseen,        // keys typed on a terminal while the screen goes elsewhere
  TooSmall,      // a terminal of fewer than 80 columns or kEditorRows rows
  UnknownTerm,   // keys and screen on a terminal that TERM does not describe
};

// keysFromTerminal: standard input is a terminal, so the user would type
// at a screen that cannot be drawn, or that is not there to be seen.
ScreenFit EditorScreenFit(const ConsoleTerminal& found, bool keysFromTerminal);
