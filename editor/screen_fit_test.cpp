/*
 * Checks EditorScreenFit against a table of terminals, with keys typed or piped, and the fit
 * expected for each.
 */
#include "editor/screen_fit.h"

#include <gtest/gtest.h>

namespace {

TEST(ScreenFitTest, RefusesOnlyATerminalItCannotDrawOn) {
  struct Case {
    const char* what;
    ConsoleTerminal found;
    bool keysFromTerminal;
    ScreenFit fit;
  };
  // The flags are positional: started, terminal, addressable, holdsScreen, then rows and columns.
  // The decision rests on the flags; the sizes only illustrate them, 23 x 80 and 24 x 79 each
  // falling one short.
  const Case cases[] = {
      {"no terminal", {true, false, false, false, {0, 0}}, false, ScreenFit::Fits},
      {"no terminal, keys typed: editing blind", {true, false, false, false, {0, 0}}, true, ScreenFit::Unseen},
      {"drawn live", {true, true, true, true, {24, 80}}, true, ScreenFit::Fits},
      {"too small", {true, true, true, false, {23, 80}}, true, ScreenFit::TooSmall},
      {"too small, keys piped", {true, true, true, false, {24, 79}}, false, ScreenFit::TooSmall},
      {"unknown TERM", {true, true, false, false, {0, 0}}, true, ScreenFit::UnknownTerm},
      {"unknown TERM, keys piped: text at the end", {true, true, false, false, {0, 0}}, false, ScreenFit::Fits},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(EditorScreenFit(c.found, c.keysFromTerminal), c.fit);
  }
}

}  // namespace
