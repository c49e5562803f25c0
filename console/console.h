// The console operations both programs use: one 80 x 25 Shift-JIS text
// screen over a 640 x 400 graphics plane, held in memory and shown on the
// user's terminal (or written out as text when the program ends, off a
// terminal). Rows and columns count from 1; graphics dots from 0.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/key_codes.h"
#include "console/screen_model.h"
#include "console/terminal_caps.h"

// Attaches the screen to the process's standard output: decides between a
// live terminal, a terminal too small to show the screen (fewer than 80
// columns or smallestRows rows, or unknown to terminfo), and no terminal at
// all, and arranges that EndConsole runs however the program ends normally.
// A program whose screens leave the last rows empty may ask for fewer rows.
// Keys come from standard input from then on, and a stop (SIGTSTP, Ctrl-Z)
// and continue are taken care of. Before this is called (as in unit tests)
// the screen lives in memory only and keys come from SetTestInput.
// Only a program that reads keys asks the terminal how wide it draws
// ambiguous glyphs: the answer comes on the keyboard, and a program that
// never reads it would take keys typed for the shell with it.
enum class ConsoleInput { None, Keys };
void StartConsole(int smallestRows = kScreenRows, ConsoleInput input = ConsoleInput::None);

// What StartConsole found on standard output.
struct ConsoleTerminal {
  bool started = false;      // StartConsole ran: keys and screen are the process's
  bool terminal = false;     // standard output is a terminal
  bool addressable = false;  // TERM names one terminfo can place the cursor on
  bool holdsScreen = false;  // addressable and large enough: drawn live
  TerminalSize size{0, 0};   // the window's size, when addressable
};
ConsoleTerminal FoundTerminal();

// Shows the last frame (or, off a terminal, writes the screen as text) and
// leaves the terminal sane: cursor shown, colours reset, input modes and
// echo as they were before the screen and the first key, the cursor on the
// program's own cursor row or below the last row that shows anything,
// whichever is lower. Safe to call twice.
void EndConsole();

// Standard output text in Shift-JIS bytes, written at the screen cursor in
// the current text colour. Each call is decoded on its own.
void Print(std::string_view sjisBytes);
// Print of the text followed by a line end.
void PrintLine(std::string_view sjisText);

void OpenScreen();
void ClearScreen();
int ShowCursor(int on);                 // returns the previous setting
int SetTextColor(int colourNumber);     // returns the previous colour number
void SetTextPosition(int row, int column);
TextPosition GetTextPosition();
int SetLineColor(int index);            // returns the previous index
void MoveTo(int x, int y);
void LineTo(int x, int y);
void DrawBox(int x1, int y1, int x2, int y2);

// Draws the screen on a live terminal now instead of at the next chance the
// rate limit gives, as before waiting for a key. Does nothing otherwise.
void RefreshScreen();

// For a program that works a long time without drawing: acts on a stop,
// continue or resize recorded since the last console operation. Cheap.
void HandleStopsAndResizes();

// Keyboard. Keys come from standard input: raw and unechoed on a terminal
// (only once a program first asks for a key), decoded from the bytes as
// they stand off a terminal (key_decoder.h has the map). A live screen
// turns the terminal's echo off from OpenScreen on, so typed keys never
// write into it. Ctrl-L typed on a terminal is no key: it draws the live
// screen again whole, over whatever else wrote on the terminal. The screen
// is shown before any wait for a key. Waiting for input that has ended ends the
// program with exit code 1 and a message on standard error; Ctrl-C ends it
// with 130, and SIGINT, SIGTERM and SIGHUP (or a closed terminal) with 128 +
// the signal's number, each through exit, so the screen is shown and the
// terminal's modes come back.
KeyCode ReadKey();                       // waits for a key, no echo
uint8_t ReadChar();                      // a key's character, 0 if it has none
// One line, echoed at the cursor in the current colour and edited
// (Backspace removes a whole character); at most size - 1 Shift-JIS bytes
// kept, zero-terminated, without the line end. Typed text is turned into
// Shift-JIS; what does not fit, is not printable or has no Shift-JIS form
// is refused with the bell. Returns the number of bytes kept.
size_t ReadLine(char* buffer, size_t size);
// Drops what a line input left unread. Line input stops at its RETURN, so
// this drops nothing: keys typed ahead always arrive.
void DiscardInput();

// For tests, with the screen in memory only: the terminal bytes the
// keyboard reads from, in place of standard input, without any wait; after
// them the input has ended.
void SetTestInput(std::string_view bytes);

// For tools that drive a program with the screen in memory only: runs
// before each key is taken, with the number of keys taken before it, so the
// screen can be looked at where the program waits; the count starts again
// at each call. Null: nothing runs.
void SetBeforeKey(void (*beforeKey)(int keysTaken));
// Screen work that nobody could tell from doing it now, put off: work(context)
// runs once, before anything else reaches or reads the screen, before a
// frame is drawn and at the end. A later call replaces work not yet done.
void DeferScreenWork(void (*work)(void*), void* context);
// On a live terminal, draws a frame (deferred work first) if one is due, so
// a long stretch of deferred work still shows; does nothing otherwise.
void ShowDueFrame();
// True when no frame can be drawn while the program runs, as off a
// terminal that holds the screen: ShowDueFrame then never does anything.
bool FramesNeverDue();

// The screen as the program has drawn it so far; for tests.
const ScreenModel& CurrentScreen();
