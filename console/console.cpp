// The process-wide console: one screen value that every operation acts on,
// and the decision of how it reaches the user. Rows and columns from 1;
// graphics dots from 0.
//
// Modes, fixed by StartConsole from standard output:
//  - memory only: StartConsole never called; nothing is written anywhere;
//  - live terminal (a tty that terminfo can address, at least 80 columns
//    and as many rows as the program needs): printed text streams to the
//    terminal until OpenScreen, after which the screen is drawn through the
//    presenter at most about 30 times a second and always at the end (as
//    it opens, the terminal is asked how wide it draws ambiguous-width
//    characters, which the presenter's caps then carry); a
//    window made too small meanwhile shows a notice instead, until it is
//    large enough again; the terminal does not echo typed keys
//    while the screen is live;
//  - small terminal (smaller, or unknown to terminfo): streams until
//    OpenScreen, then draws nothing until the end, when the screen is
//    written as text if it was opened (in its colours when terminfo knows
//    how);
//  - no terminal: nothing until the end, when the screen is written as text.
//
// Keys come from standard input once the console is started (raw mode is
// entered at the first key, so a program that reads none keeps the
// terminal's modes), and from SetTestInput's bytes in memory only. Ctrl-L
// typed on a terminal is no key: it draws the live screen again whole. Ctrl-C,
// the interrupt signals and the end of input end the program from inside
// the key operations, through exit, so the exit handler shows the screen
// and puts the terminal's modes back. The prompt that follows goes below
// whatever the screen shows. A stop (SIGTSTP, or Ctrl-Z typed in raw mode)
// puts the terminal back the same way before the process stops; once it is
// continued in the foreground the modes are taken again and the screen is
// drawn whole. A signal that ends the program at once (signals/interrupt.h)
// still gets the modes, colours and cursor back. Every byte goes out through
// terminal_writer.h, so a terminal that takes no output never keeps a
// signal from ending the program.
#include "console/console.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>

#include "program/exit_status.h"
#include "signals/interrupt.h"
#include "signals/stop_signals.h"
#include "console/ambiguous_width_query.h"
#include "console/foreground.h"
#include "console/keyboard.h"
#include "console/line_input.h"
#include "console/output_charset.h"
#include "console/pending_lines.h"
#include "console/presenter.h"
#include "console/screen_extent.h"
#include "console/screen_ops.h"
#include "console/screen_text.h"
#include "console/screen_writer.h"
#include "console/stream_text.h"
#include "console/terminal_caps.h"
#include "console/terminal_input.h"
#include "console/terminal_writer.h"

namespace {

enum class ConsoleMode { MemoryOnly, LiveTerminal, SmallTerminal, NoTerminal };

constexpr int64_t kFrameIntervalMs = 33;

struct ConsoleState {
  ConsoleMode mode = ConsoleMode::MemoryOnly;
  bool started = false;
  ScreenModel screen;
  ScreenModel shown;           // what the terminal shows, once hasShown
  bool hasShown = false;
  bool dirty = false;          // screen changed since it was last shown
  int64_t lastFrameMs = -kFrameIntervalMs;
  TerminalCaps caps;
  bool addressable = false;    // terminfo knows the terminal and can place the cursor
  int smallestRows = kScreenRows;
  TerminalSize size{0, 0};     // the window's, on a terminal
  bool tooSmall = false;       // a live window made smaller than the screen
  bool away = false;           // stopped, and not yet back in the foreground
  int64_t lastForegroundLookMs = 0;  // while away and running in the background
  OutputCharset charset;
  std::string output;          // reused for every write
  Keyboard keyboard;
  void (*beforeKey)(int keysTaken) = nullptr;
  int keysTaken = 0;
  void (*deferredWork)(void*) = nullptr;  // see DeferScreenWork
  void* deferredContext = nullptr;
  PendingLines pending;        // printed, not yet in the screen's cells
  bool readsKeys = false;      // the program reads keys (StartConsole)
  bool widthAsked = false;     // the terminal was asked how wide it draws ambiguous glyphs
  std::string typedAhead;      // keys that came with its answer, for the keyboard
  bool answerOwed = false;     // asked, and no answer yet
};

// Never destroyed, so EndConsole can run from atexit in any order.
ConsoleState& State() {
  static ConsoleState* const state = new ConsoleState();
  return *state;
}

void RunDeferredWork(ConsoleState& console) {
  void (*work)(void*) = console.deferredWork;
  console.deferredWork = nullptr;
  work(console.deferredContext);
}

// Every operation comes here first, so deferred work is done before
// anything else reaches or reads the screen.
ConsoleState& Console() {
  ConsoleState& console = State();
  if (!console.pending.Empty()) console.pending.Flush(console.screen);
  if (console.deferredWork != nullptr) RunDeferredWork(console);
  return console;
}

// A terminal that takes no more leaves nothing to tell the failure to.
void WriteAtBest(int fd, std::string_view bytes) { static_cast<void>(WriteToTerminal(fd, bytes)); }

int64_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

bool DrawsLive(const ConsoleState& console) {
  return console.mode == ConsoleMode::LiveTerminal && console.screen.opened && !console.tooSmall && !console.away;
}

// What DrawsLive would say once the program is back in the foreground.
bool DrawsLiveOnceBack(const ConsoleState& console) {
  return console.mode == ConsoleMode::LiveTerminal && console.screen.opened && !console.tooSmall;
}

bool HoldsScreen(const ConsoleState& console, TerminalSize size) {
  return size.rows >= console.smallestRows && size.columns >= kScreenColumns;
}

// The terminal whose modes and foreground matter: standard input when it is
// a terminal, where the keys come from, otherwise standard output.
int TerminalFd() { return isatty(STDIN_FILENO) != 0 ? STDIN_FILENO : STDOUT_FILENO; }

// Where the shell's prompt may go: below every row that shows anything,
// and never above the program's own cursor, where the last frame left it.
void AppendCursorToPromptRow(const ConsoleState& console, std::string& out) {
  const int below = LastRowShown(console.shown) + 1;
  if (console.shown.cursor.row >= below) return;
  const int rows = console.size.rows;
  if (below <= rows) {
    AppendCursorAddress(out, console.caps, below, 1);
    return;
  }
  AppendCursorAddress(out, console.caps, rows, 1);
  for (int row = rows; row < below; ++row) out += "\r\n";  // scrolls
}

void ShowTooSmallNotice(ConsoleState& console) {
  console.output = console.caps.sgr0 + console.caps.clear + console.caps.cnorm;
  console.output += "Make the window " + std::to_string(kScreenColumns) + " x " +
                    std::to_string(console.smallestRows) + " or larger";
  WriteAtBest(STDOUT_FILENO, console.output);
}

bool Streams(const ConsoleState& console) {
  return (console.mode == ConsoleMode::LiveTerminal || console.mode == ConsoleMode::SmallTerminal) &&
         !console.screen.opened;
}

// A resized window may have lost or moved what it showed: draw it all, or
// say what size it needs.
void NoticeResize(ConsoleState& console) {
  if (!TakeResize() || console.mode != ConsoleMode::LiveTerminal) return;
  console.size = ReadTerminalSize(STDOUT_FILENO);
  console.tooSmall = !HoldsScreen(console, console.size);
  console.hasShown = false;
  console.dirty = true;
  if (console.tooSmall && console.screen.opened) ShowTooSmallNotice(console);
}

void PrepareAbruptReset(const ConsoleState& console);
void SetAbruptReset(const std::string& reset);

void Present(ConsoleState& console) {
  console.pending.Flush(console.screen);
  console.output.clear();
  if (console.hasShown) {
    PresentFrame(console.shown, console.screen, console.caps, console.charset, console.output);
  } else {
    PresentFirstFrame(console.screen, console.caps, console.charset, console.output);
  }
  console.screen.pendingBells = 0;  // sounded now
  console.shown = console.screen;
  console.hasShown = true;
  console.dirty = false;
  console.lastFrameMs = NowMs();
  // Ready before the frame is written: a signal that ends the program right
  // after the write still puts the cursor below what it drew.
  PrepareAbruptReset(console);
  WriteAtBest(STDOUT_FILENO, console.output);
}

// Back in the foreground: the modes are taken again and the screen drawn
// whole.
void TakeTerminalBack(ConsoleState& console) {
  console.away = false;
  // Echo first, as at the start: it saves the echo the shell had.
  const bool live = console.mode == ConsoleMode::LiveTerminal;
  if (live && console.screen.opened) SilenceEcho(STDOUT_FILENO);
  if (console.keyboard.OnTerminal()) EnterRawInput(STDIN_FILENO);
  if (!live) return;
  TakeResize();
  console.size = ReadTerminalSize(STDOUT_FILENO);
  console.tooSmall = !HoldsScreen(console, console.size);
  console.hasShown = false;
  console.dirty = true;
  if (!console.screen.opened) return;
  if (console.tooSmall) {
    ShowTooSmallNotice(console);
  } else {
    Present(console);
  }
}

// Ctrl-L: whatever else wrote over the terminal, the screen is drawn again
// whole, and nothing else changes.
void Repaint(ConsoleState& console) {
  if (console.mode != ConsoleMode::LiveTerminal || !console.screen.opened) return;
  if (console.tooSmall) {
    ShowTooSmallNotice(console);
    return;
  }
  console.hasShown = false;
  Present(console);
}

// Continued in the background (bg), a program goes on with its work and
// leaves the terminal alone; the screen comes back once it is in the
// foreground again (LookForForeground, or before a key is read).
void ResumeAfterStop(ConsoleState& console) {
  TakeContinued();
  if (InForeground(TerminalFd())) TakeTerminalBack(console);
}

// A job brought to the foreground while it runs hears nothing of it (the
// shell sends SIGCONT only to a stopped job): a program at work looks now
// and then, at most every tenth of a second, from its console calls.
void LookForForeground(ConsoleState& console) {
  constexpr int64_t kLookIntervalMs = 100;
  if (!console.away || StopOrContinuePending()) return;
  const int64_t now = NowMs();
  if (now - console.lastForegroundLookMs < kLookIntervalMs) return;
  console.lastForegroundLookMs = now;
  if (InForeground(TerminalFd())) TakeTerminalBack(console);
}

// Before a key is awaited: keys come only in the foreground.
void WaitForTheForeground(ConsoleState& console) {
  if (!console.away) return;
  WaitForForeground(TerminalFd());
  if (InForeground(TerminalFd())) TakeTerminalBack(console);
}

// The shell gets its terminal as it gave it, the prompt below the screen.
void StopForShell(ConsoleState& console) {
  console.pending.Flush(console.screen);
  if (InForeground(TerminalFd())) {
    if (DrawsLive(console)) {
      if (console.dirty || !console.hasShown) Present(console);
      console.output = console.caps.sgr0 + console.caps.cnorm;
      AppendCursorToPromptRow(console, console.output);
      WriteAtBest(STDOUT_FILENO, console.output);
    } else if (console.mode == ConsoleMode::LiveTerminal && console.screen.opened) {
      WriteAtBest(STDOUT_FILENO, "\r\n");  // below the notice
    }
    RestoreTerminalInput();
  }
  console.away = true;
  SetAbruptReset("");  // the terminal is the shell's until the program is back
  StopProcess();
  ResumeAfterStop(console);
}

void ActOnStopsAndResizes(ConsoleState& console) {
  if (TakeStopRequest()) StopForShell(console);
  if (TakeContinued()) ResumeAfterStop(console);
  LookForForeground(console);
  NoticeResize(console);
}

// Acts on the stops, continues and resizes recorded since the last call.
// Called after every change: most calls find nothing to do, and say so by
// two looks at the flags, where they are called.
[[gnu::always_inline]] inline void HandleStopsAndResizes(ConsoleState& console) {
  if (!console.away && !StopOrContinuePending() && !ResizePending()) return;
  ActOnStopsAndResizes(console);
}

// Called after every change; cheap unless a frame is due.
[[gnu::always_inline]] inline void Changed(ConsoleState& console) {
  console.dirty = true;
  HandleStopsAndResizes(console);
  if (!DrawsLive(console)) return;
  if (NowMs() - console.lastFrameMs < kFrameIntervalMs) return;
  Present(console);
}

// In colours where terminfo says how.
void WriteScreenText(ConsoleState& console) {
  console.pending.Flush(console.screen);
  console.output.clear();
  if (console.addressable) {
    AppendColouredScreenText(console.output, console.screen, console.caps, console.charset);
  } else {
    console.charset.AppendText(console.output, ScreenText(console.screen));
  }
  WriteAtBest(STDOUT_FILENO, console.output);
}

// What a signal that ends the program at once still puts right: the input
// modes, and on a live terminal the colours, the cursor, and its place
// below the screen as the last frame left it. Two buffers: the handler
// reads the one abruptCurrent names, and only the other is ever written.
char abruptReset[2][1024];
size_t abruptResetLength[2] = {0, 0};
volatile std::sig_atomic_t abruptCurrent = 0;

void RestoreTerminalAbruptly() {
  RestoreTerminalInput();
  const int current = abruptCurrent;
  WriteToTerminalAtAbruptEnd(STDOUT_FILENO, abruptReset[current], abruptResetLength[current]);
}

void SetAbruptReset(const std::string& reset) {
  const int next = 1 - abruptCurrent;
  if (reset.size() > sizeof abruptReset[next]) return;
  reset.copy(abruptReset[next], reset.size());
  abruptResetLength[next] = reset.size();
  std::atomic_signal_fence(std::memory_order_seq_cst);
  abruptCurrent = next;
}

// After each frame: what the terminal needs should the program end now.
void PrepareAbruptReset(const ConsoleState& console) {
  std::string reset = console.caps.sgr0 + console.caps.cnorm;
  AppendCursorToPromptRow(console, reset);
  SetAbruptReset(reset);
}

void PrepareAbruptEnd(const ConsoleState& console) {
  if (console.mode == ConsoleMode::LiveTerminal) SetAbruptReset(console.caps.sgr0 + console.caps.cnorm);
  AtAbruptEnd(RestoreTerminalAbruptly);
}

bool SameTerminal(int fdA, int fdB) {
  struct stat a{};
  struct stat b{};
  return fstat(fdA, &a) == 0 && fstat(fdB, &b) == 0 && S_ISCHR(a.st_mode) && a.st_rdev == b.st_rdev;
}

// Asked once, as the screen opens, so the screen clears what the question
// writes straight away. It is asked only when the answer comes back on the
// keyboard, and only from the foreground, since no other process group may
// read it.
void AskAmbiguousWidthOnce(ConsoleState& console) {
  if (!console.readsKeys || console.widthAsked || console.mode != ConsoleMode::LiveTerminal) return;
  console.widthAsked = true;
  if (isatty(STDIN_FILENO) == 0 || !SameTerminal(STDIN_FILENO, STDOUT_FILENO)) return;
  if (!InForeground(STDIN_FILENO)) return;
  WidthAnswer answer = AskAmbiguousWidth(STDIN_FILENO, STDOUT_FILENO, console.caps, console.charset);
  console.caps.ambiguousWidth = answer.width;
  console.typedAhead = std::move(answer.typed);
  console.answerOwed = answer.answerOwed;
}

// Off a terminal TERM is not looked at.
ConsoleMode TerminalMode(ConsoleState& console) {
  if (isatty(STDOUT_FILENO) == 0) return ConsoleMode::NoTerminal;
  console.addressable = ReadTerminalCaps(STDOUT_FILENO, console.caps);
  if (!console.addressable) return ConsoleMode::SmallTerminal;
  console.size = ReadTerminalSize(STDOUT_FILENO);
  if (!HoldsScreen(console, console.size)) return ConsoleMode::SmallTerminal;
  return ConsoleMode::LiveTerminal;
}

void ExplainScreenWrittenAsText() {
  const char* term = std::getenv("TERM");
  std::string message = program_invocation_short_name;
  if (term == nullptr || *term == '\0') {
    message += ": TERM is not set,";
  } else {
    message += std::string(": TERM=") + term + " names no terminal that can place the cursor,";
  }
  message += " so the screen was written as text at the end\n";
  WriteAtBest(STDERR_FILENO, message);
}

}  // namespace

void StartConsole(int smallestRows, ConsoleInput input) {
  ConsoleState& console = Console();
  if (console.started) return;
  console.started = true;
  console.smallestRows = smallestRows;
  console.readsKeys = input == ConsoleInput::Keys;
  std::setlocale(LC_CTYPE, "");
  console.charset = OutputCharset::FromLocale();
  console.mode = TerminalMode(console);
  if (console.mode == ConsoleMode::LiveTerminal) InstallResizeHandler();
  if (isatty(STDIN_FILENO) != 0 || isatty(STDOUT_FILENO) != 0) InstallStopHandlers();
  console.keyboard = Keyboard();  // keys from standard input from now on
  PrepareAbruptEnd(console);
  std::atexit(EndConsole);
}

ConsoleTerminal FoundTerminal() {
  const ConsoleState& console = Console();
  ConsoleTerminal found;
  found.started = console.started;
  found.terminal = console.mode == ConsoleMode::LiveTerminal || console.mode == ConsoleMode::SmallTerminal;
  found.addressable = console.addressable;
  found.holdsScreen = console.mode == ConsoleMode::LiveTerminal;
  found.size = console.size;
  return found;
}

void EndConsole() {
  ConsoleState& console = Console();
  // Ended in the background after a stop: the terminal's modes are the
  // shell's already. The last screen is drawn whole all the same, unless a
  // signal ended the run: at once where the terminal lets a background job
  // write, and where it does not (stty tostop) the terminal stops the job
  // at the first write (SIGTTOU) until the shell brings it to the
  // foreground, a wait that costs nothing.
  if (console.away && InForeground(TerminalFd())) TakeTerminalBack(console);
  if (console.away && isatty(STDOUT_FILENO) != 0) {
    if (PendingSignal() == 0 && DrawsLiveOnceBack(console)) {
      console.hasShown = false;
      Present(console);
      console.output = console.caps.sgr0 + console.caps.cnorm;
      AppendCursorToPromptRow(console, console.output);
      WriteAtBest(STDOUT_FILENO, console.output);
    }
    console.mode = ConsoleMode::MemoryOnly;
  }
  switch (console.mode) {
    case ConsoleMode::MemoryOnly:
      break;
    case ConsoleMode::LiveTerminal:
      NoticeResize(console);
      if (!console.screen.opened) break;
      if (console.tooSmall) {
        console.output = console.caps.sgr0 + console.caps.clear;
        WriteAtBest(STDOUT_FILENO, console.output);
        WriteScreenText(console);
        break;
      }
      if (console.dirty || !console.hasShown) Present(console);
      console.output = console.caps.sgr0 + console.caps.cnorm;
      AppendCursorToPromptRow(console, console.output);
      WriteAtBest(STDOUT_FILENO, console.output);
      // A key reader's keyboard drops a late answer; without one it would reach the shell.
      if (console.answerOwed && !console.keyboard.HasSource()) DropLateAnswer(STDIN_FILENO);
      break;
    case ConsoleMode::SmallTerminal:
      if (!console.screen.opened) break;
      WriteScreenText(console);
      if (!console.addressable) ExplainScreenWrittenAsText();
      break;
    case ConsoleMode::NoTerminal:
      WriteScreenText(console);
      break;
  }
  RestoreTerminalInput();
  SetAbruptReset("");
  console.mode = ConsoleMode::MemoryOnly;  // what comes after stays in memory
}

namespace {

// An open screen takes a plain line whenever it is next looked at.
// Deferred work comes first, as before any other line (what it writes
// goes through Console, which writes the held lines first).
[[gnu::always_inline]] inline bool HeldAsPlainLine(std::string_view sjisText) {
  ConsoleState& state = State();
  if (!state.screen.opened) return false;
  if (state.deferredWork != nullptr) RunDeferredWork(state);
  if (!state.pending.Add(state.screen, sjisText)) return false;
  Changed(state);
  return true;
}

// Print of bytes that are not held.
void WriteAtOnce(std::string_view sjisBytes) {
  ConsoleState& console = Console();
  WriteText(console.screen, sjisBytes);
  if (Streams(console)) {
    HandleStopsAndResizes(console);
    console.output.clear();
    AppendStreamText(console.output, sjisBytes, console.charset, console.caps.bel);
    WriteAtBest(STDOUT_FILENO, console.output);
    return;
  }
  Changed(console);
}

}  // namespace

void PrintLine(std::string_view sjisText) {
  if (HeldAsPlainLine(sjisText)) return;
  // One call, as the text and its line end would be decoded together; a
  // text of up to a row's width needs no allocation.
  if (sjisText.size() <= kScreenColumns) {
    char line[kScreenColumns + 1];
    std::memcpy(line, sjisText.data(), sjisText.size());
    line[sjisText.size()] = '\n';
    WriteAtOnce({line, sjisText.size() + 1});
    return;
  }
  std::string line(sjisText);
  line += '\n';
  WriteAtOnce(line);
}

void Print(std::string_view sjisBytes) {
  if (!sjisBytes.empty() && sjisBytes.back() == '\n' && HeldAsPlainLine(sjisBytes.substr(0, sjisBytes.size() - 1)))
    return;
  WriteAtOnce(sjisBytes);
}

void OpenScreen() {
  ConsoleState& console = Console();
  OpenScreen(console.screen);
  AskAmbiguousWidthOnce(console);
  if (console.mode == ConsoleMode::LiveTerminal) SilenceEcho(STDOUT_FILENO);
  Changed(console);
}

void ClearScreen() {
  ConsoleState& console = Console();
  ClearScreen(console.screen);
  Changed(console);
}

int ShowCursor(int on) {
  ConsoleState& console = Console();
  const int previous = ShowCursor(console.screen, on);
  Changed(console);
  return previous;
}

int SetTextColor(int colourNumber) { return SetTextColor(Console().screen, colourNumber); }

void SetTextPosition(int row, int column) {
  ConsoleState& console = Console();
  SetTextPosition(console.screen, row, column);
  Changed(console);
}

TextPosition GetTextPosition() { return GetTextPosition(Console().screen); }

int SetLineColor(int index) { return SetLineColor(Console().screen, index); }

void MoveTo(int x, int y) { MoveTo(Console().screen, x, y); }

void LineTo(int x, int y) {
  ConsoleState& console = Console();
  LineTo(console.screen, x, y);
  Changed(console);
}

void DrawBox(int x1, int y1, int x2, int y2) {
  ConsoleState& console = Console();
  DrawBox(console.screen, x1, y1, x2, y2);
  Changed(console);
}

void RefreshScreen() {
  ConsoleState& console = Console();
  HandleStopsAndResizes(console);
  if (DrawsLive(console) && (console.dirty || !console.hasShown)) Present(console);
}

void HandleStopsAndResizes() { HandleStopsAndResizes(Console()); }

void DeferScreenWork(void (*work)(void*), void* context) {
  ConsoleState& console = State();
  console.deferredWork = work;
  console.deferredContext = context;
}

void ShowDueFrame() {
  ConsoleState& console = State();
  if (!DrawsLive(console) || console.deferredWork == nullptr) return;
  if (NowMs() - console.lastFrameMs < kFrameIntervalMs) return;
  console.pending.Flush(console.screen);  // printed before the work was put off
  RunDeferredWork(console);
  // The frame was due before the work began: one drawn partway through it
  // would leave the rest unseen until the next change.
  if (console.dirty) Present(console);
}

bool FramesNeverDue() {
  const ConsoleState& console = State();
  // Only starting the console makes it live; ending it makes it not.
  return console.started && console.mode != ConsoleMode::LiveTerminal;
}

const ScreenModel& CurrentScreen() { return Console().screen; }

namespace {

void ShowBeforeWaiting() { RefreshScreen(); }

// The screen is ended first, so the line stands below it and not under
// the last frame; the exit handler then finds nothing left to do.
[[noreturn]] void EndOfInput() {
  constexpr char kMessage[] = ": the input ended while a key was awaited\n";
  const std::string message = std::string(program_invocation_short_name) + kMessage;
  EndConsole();
  WriteAtBest(STDERR_FILENO, message);
  EndProgram(kExitFailure);
}

// Keys wait in the terminal while the window is too small; Ctrl-C and
// Ctrl-Z are let through as signals meanwhile.
void WaitForRoom(ConsoleState& console) {
  if (!console.tooSmall) return;
  while (console.tooSmall && PendingSignal() == 0) {
    AllowSignalKeys(true);
    uint8_t none = 0;
    ReadInput(-1, &none, 0, 250);  // no descriptor: only a signal or the time ends it
    HandleStopsAndResizes(console);
  }
  AllowSignalKeys(false);
}

// The next key, or the end of the program: every key before a Ctrl-C has
// been handled by the time it is read here.
DecodedKey NextConsoleKey() {
  ConsoleState& console = Console();
  if (!console.keyboard.HasSource()) {
    if (console.mode == ConsoleMode::MemoryOnly) {
      console.keyboard.UseTestInput({});
    } else {
      InstallSignalPolicy();
      console.keyboard.UseDescriptor(STDIN_FILENO);
      console.keyboard.KeepTypedAhead(console.typedAhead, console.answerOwed);
      console.typedAhead.clear();
    }
  }
  if (console.beforeKey != nullptr) console.beforeKey(console.keysTaken);
  KeyboardEvent event;
  do {
    HandleStopsAndResizes(console);
    WaitForTheForeground(console);
    WaitForRoom(console);
    event = console.keyboard.Next(ShowBeforeWaiting);
    if (event.kind == KeyboardEventKind::Stop) StopForShell(console);
    if (event.kind == KeyboardEventKind::Repaint) Repaint(console);
  } while (event.kind == KeyboardEventKind::Stop || event.kind == KeyboardEventKind::Repaint);
  // These ends stay here, not in the programs: a key is awaited deep inside
  // their commands, and only ending through exit lets EndConsole show the
  // screen and put the terminal back whatever is on the stack.
  switch (event.kind) {
    case KeyboardEventKind::Key:
      ++console.keysTaken;
      break;
    case KeyboardEventKind::Interrupt:
      EndProgram(ExitStatusForSignal(SIGINT));
    case KeyboardEventKind::Signal:
      EndProgram(ExitStatusForSignal(event.signal));
    case KeyboardEventKind::Ended:
      EndOfInput();
    case KeyboardEventKind::Stop:
    case KeyboardEventKind::Repaint:
      break;  // taken in the loop above
  }
  return event.key;
}

// Line input writes into the screen itself; each key is a chance to show it.
class ConsoleKeys final : public KeySource {
 public:
  DecodedKey NextKey() override {
    Changed(Console());
    return NextConsoleKey();
  }
};

}  // namespace

KeyCode ReadKey() { return NextConsoleKey().code; }

uint8_t ReadChar() { return KeyCharacter(ReadKey()); }

size_t ReadLine(char* buffer, size_t size) {
  ConsoleKeys keys;
  const size_t length = EditLine(Console().screen, keys, buffer, size);
  Changed(Console());
  return length;
}

// Line input stops at the key that ends it, so it leaves nothing of its own
// unread: whatever follows was typed ahead and is kept for the next key.
void DiscardInput() {}

void SetTestInput(std::string_view bytes) { Console().keyboard.UseTestInput(bytes); }

void SetBeforeKey(void (*beforeKey)(int keysTaken)) {
  Console().beforeKey = beforeKey;
  Console().keysTaken = 0;
}
