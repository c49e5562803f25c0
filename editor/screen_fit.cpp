/*
 * Sorts the found terminal by elimination: TooSmall is what remains, and unlike the other refusals
 * it ignores keysFromTerminal.
 */
#include "editor/screen_fit.h"

ScreenFit EditorScreenFit(const ConsoleTerminal& found, bool keysFromTerminal) {
  if (!found.terminal) return keysFromTerminal ? ScreenFit::Unseen : ScreenFit::Fits;
  if (found.holdsScreen) return ScreenFit::Fits;
  if (!found.addressable) return keysFromTerminal ? ScreenFit::UnknownTerm : ScreenFit::Fits;
  return ScreenFit::TooSmall;
}
