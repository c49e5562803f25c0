// hostset: edits the host table HOST.DAT of ratemark.
#include "console/console.h"
#include "editor/editor_state.h"
#include "editor/run_editor.h"
#include "editor/screen_fit.h"
#include "program/failure_report.h"
#include "program/program_info.h"
#include "signals/interrupt.h"

namespace {

// The raw string keeps line breaks, quotes and the "\" as typed, so the text is laid out here just
// as it reads. It restates rules kept elsewhere: the tariff keys 0-8 A B and 0-7 are the key
// columns of the tables in seconds_choice.cpp, and 80 x 24 and the exit codes belong to RunEditor.
// Change them together.
constexpr const char kUsage[] = R"(Usage: hostset [DIR/]
Edits the host table HOST.DAT that ratemark reads: one of its 100 rows at a
time, each center's carrier and tariffs picked from fixed lists; f.10 then
asks the closing day of each carrier's billing month and saves.

Arguments:
  DIR/        where HOST.DAT and ZQT_AUTO.IDX are, the current directory
              without it. Only the last argument counts, and only up to its
              last "/" or "\", as on the old command line: without the
              trailing slash, DIR names a file in DIR's parent.
  --help, -h  show this text and end (only as the one argument)
  --version   show the version and end (only as the one argument)

Files, in that directory, in any case when there is no upper-case one:
  HOST.DAT      loaded when it is there; written on f.10, replaced in one step
  ZQT_AUTO.IDX  ZQT's auto-dial index: the center names when there is no
                HOST.DAT; only read

Keys (the old keyboard's, and the terminal's keys for them):
  Up, Down     the previous or the next row; also ROLL DOWN (Page Up),
               ROLL UP (Page Down) and RETURN (Enter)
  Left, Right  the field to the left or the right
  1 2, 0-8 A B, 0-7
               the carrier, the NTT tariff, the new-carrier tariff, each
               on its own field
  INS  (Insert or Ctrl-E)  type the center name, ended by RETURN
  HELP (F1 or Ctrl-G)      the rate table, until any key
  f.10 (F10 or Ctrl-S)     ask the two closing days, save and end
  ESC  (Esc)               end without saving: Y ends, N goes back
  Ctrl-L                   draw the whole screen again (typed on a terminal)

Exit codes: 0 saved, or ended without saving; 1 the terminal is smaller
than 80 x 24, TERM names no terminal that can place the cursor (keys and
screen both on a terminal), keys come from a terminal but the screen does
not go to one, DIR/ is missing or no directory, HOST.DAT is there but
cannot be read, two names in other cases could be meant, or the input
ended while a key was awaited (a line on standard error says why); 128 +
the signal's number after Ctrl-C, kill or a hang-up.
)";

// Static storage keeps the table off the stack and alive for the whole run; RunEditor works on it
// by reference.
EditorState editor;  // the program's whole state, fixed-size

}  // namespace

int main(int argc, char** argv) {
  // Answered before signals, console or files are touched, so --help and --version work on any
  // terminal and in any directory. PROGRAM_VERSION has to be a string literal, since it is joined
  // to its neighbours at compile time.
  if (auto info = RequestedInfo(argc, argv, kUsage, "hostset " PROGRAM_VERSION "\n")) {
    return WriteInfo("hostset", *info);
  }
  InstallSignalPolicy();
  StartFailureReports("hostset");  // before the console, so its lines come after the console's end
  // The outcome is not looked at here: RunEditor asks for the terminal found and refuses one that
  // cannot show the editor.
  StartConsole(kEditorRows, ConsoleInput::Keys);
  // The arguments go on unparsed, as the load takes the directory from them.
  return RunEditor(editor, argc, argv);
}
