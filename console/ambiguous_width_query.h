// Asks a terminal how many columns it gives characters of ambiguous East
// Asian width: at the start of a line it writes two of them (a line-drawing
// one and a symbol), asks where the cursor is (terminfo's u7) and erases
// them again. The answer comes as input, among whatever keys are typed
// meanwhile, which are kept for the keyboard.
#pragma once

#include <string>

#include "console/output_charset.h"
#include "console/terminal_caps.h"

struct WidthAnswer {
  AmbiguousWidth width = AmbiguousWidth::Unknown;
  std::string typed;          // bytes that came before and after the answer
  bool answerOwed = false;    // asked, and no answer within the wait
};

constexpr int kWidthAnswerWaitMs = 150;

// Asks on the terminal whose input is inFd and output outFd. Unknown,
// without asking, when terminfo has no u7, gives its answer in another form
// than ESC "[" row ";" column "R", the charset cannot write the two
// characters, or keys typed ahead wait to be read; unknown too when no
// answer comes in waitMs or a signal ends the wait.
WidthAnswer AskAmbiguousWidth(int inFd, int outFd, const TerminalCaps& caps, const OutputCharset& charset,
                              int waitMs = kWidthAnswerWaitMs);

// For a program that reads no keys, at its end: waits up to waitMs for an
// answer still owed and drops it, so the shell does not read it as typed.
// Whatever else comes meanwhile is dropped with it.
void DropLateAnswer(int inFd, int waitMs = kWidthAnswerWaitMs);

// Finds the first cursor position report in bytes and takes it out; its
// column, or 0 when there is none (bytes then stay as they are).
int TakeCursorReport(std::string& bytes);

// What the column after the two characters, written from column 1, says.
AmbiguousWidth WidthFromColumn(int column);
