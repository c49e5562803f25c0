// A real terminal for tests: a program run in a detached 80 x 25 tmux
// session of its own (its own server socket, no configuration file), with a
// UTF-8 locale, in a given directory. Keys are sent by tmux's names, the
// pane is read back as text (with its colours when asked), and the
// program's exit code and files are there once it has ended. The pane stays
// open after the program ends, so its last screen can still be read.
#pragma once

#include <string>
#include <vector>

#include "testing/test_directory.h"

class TmuxSession {
 public:
  // How long a wait for what must come lasts: long, as a loaded machine
  // may be slow, and it costs nothing when the thing comes.
  static constexpr int kWaitMs = 30000;

  // Runs `command` (a shell command line) in `dir` with LC_ALL=C.UTF-8 and
  // TERM=`term`, in a window of columns x rows; then `after` (a shell
  // command line, run on the same terminal in `dir`, e.g.
  // "stty -a > modes.txt"), once the program ended.
  TmuxSession(const std::string& dir, const std::string& command, const std::string& after = "",
              const std::string& term = "screen", int columns = 80, int rows = 25);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  static bool Available();  // tmux is installed
  bool Started() const { return started_; }

  // tmux key names: "Up", "PageDown", "IC", "F1", "Escape", "Enter",
  // "BSpace", "C-s", "KP5" ...
  void SendKeys(const std::vector<std::string>& names) const;
  void SendText(const std::string& literal) const;  // typed as it is, UTF-8

  // Resizes the window; the program gets SIGWINCH.
  void Resize(int columns, int rows) const;

  // `command` started only once Tell() is called, in a process of the
  // pane's shell that waits for it and then execs `command`: the same
  // process, found by WaitingProgram() before it has done anything, so a
  // test can hold it (Freezer) from its first step, however loaded the
  // machine. A program found by polling once it runs may be half done.
  static std::string WhenTold(const std::string& command);
  // That waiting process, or -1 after timeoutMs.
  int WaitingProgram(int timeoutMs = kWaitMs) const;
  void Tell() const;

  // The program the pane's shell runs: its one child, or -1.
  int Program() const;
  // That program once it is `name` (not the shell's child before its exec)
  // and has a handler of its own for signal `number`; -1 when that takes
  // longer than timeoutMs.
  int ProgramWithHandler(const std::string& name, int number, int timeoutMs = kWaitMs) const;
  // True once the pane's terminal gives keys one by one, not a line at a
  // time: the program's console has started and a key sent now is its key.
  bool WaitForRawKeys(int timeoutMs = kWaitMs) const;

  // A tmux format expanded for the pane, e.g. "#{keypad_cursor_flag}".
  std::string PaneFormat(const std::string& format) const;

  // The pane's rows, each ended by "\n"; with colours as escape sequences.
  std::string Capture(bool withColours = false) const;
  // The pane once two captures 100 ms apart agree, or after timeoutMs.
  std::string WaitForSettledScreen(int timeoutMs = 5000) const;
  // The settled pane once it has shown `expected` (a Capture), or after
  // timeoutMs: a redraw that comes in pieces is waited for whole.
  std::string WaitForScreen(const std::string& expected, int timeoutMs = kWaitMs) const;
  // True once the pane shows text, within timeoutMs.
  bool WaitForText(const std::string& text, int timeoutMs = kWaitMs) const;
  // The program's exit code once it has ended and `after` has run, or -1
  // when that takes longer than timeoutMs.
  int WaitForExit(int timeoutMs = kWaitMs) const;

 private:
  std::string Tmux(const std::vector<std::string>& arguments) const;

  std::string socket_;
  TestDirectory control_{"tmux_harness"};  // the script and the exit code, apart from dir
  std::string controlDir_ = control_.Path();
  bool started_ = false;
};
