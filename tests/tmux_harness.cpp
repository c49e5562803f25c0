// tmux is run directly (fork and exec, no shell), so names and text need
// no quoting; only the script the pane runs is shell, and it quotes the
// paths it is given.
#include "tests/tmux_harness.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "testing/prepared_exec.h"
#include "tests/e2e_support.h"

namespace {

constexpr int kPollMs = 50;

// One shell word, whatever the text holds: a quote inside closes the string, adds an escaped quote
// and opens it again, so it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// Runs a program by its argument list and gives its standard output.
std::string Run(const std::vector<std::string>& arguments) {
  // The list must not be empty: its first element is the program, the rest its arguments.
  return OutputOf(PreparedExec(arguments[0], {arguments.begin() + 1, arguments.end()}, {{"LC_ALL", "C.UTF-8"}}));
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Reads to the end of the stream instead of asking for a size, which /proc files report as 0. A
// file that cannot be opened reads as empty.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

bool TmuxSession::Available() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

TmuxSession::TmuxSession(const std::string& dir, const std::string& command, const std::string& after,
                         const std::string& term, int columns, int rows) {
  // The process id keeps test processes apart and the counter keeps sessions within one apart, so
  // each talks to its own tmux server.
  static std::atomic<int> sessions{0};
  socket_ = "keys_" + std::to_string(getpid()) + "_" + std::to_string(sessions++);
  const std::string exitFile = Quoted(controlDir_ + "/exitcode");
  std::ofstream script(controlDir_ + "/run.sh");
  // The command and what follows it go in unquoted, as shell text. $? is saved before the latter
  // runs, which would overwrite it. The code is written under another name and moved into place,
  // so WaitForExit finds a whole file or none, and finds it after the follow-up has finished. The
  // last sleep keeps the pane there to be captured.
  script << "wait_to_be_told() { while [ ! -e " << Quoted(controlDir_ + "/told") << " ]; do sleep 0.01; done; }\n"
         << "cd " << Quoted(dir) << " || exit 1\n"
         << "export LC_ALL=C.UTF-8 TERM=" << Quoted(term) << "\n"
         << command << "\n"
         << "code=$?\n"
         << after << "\n"
         << "echo $code > " << exitFile << ".new && mv " << exitFile << ".new " << exitFile << "\n"
         << "exec sleep 3600\n";
  // Closed first, so that the whole script is on disk when the pane's shell reads it.
  script.close();
  Tmux({"new-session", "-d", "-x", std::to_string(columns), "-y", std::to_string(rows), "-s", "harness",
        "sh " + Quoted(controlDir_ + "/run.sh")});
  // Asks for the pane itself: the reply begins with ok if the session exists, and is empty or
  // something else if it does not.
  started_ = Tmux({"list-panes", "-t", "harness", "-F", "ok"}).rfind("ok", 0) == 0;
}

TmuxSession::~TmuxSession() {
  Tmux({"kill-server"});
}

std::string TmuxSession::Tmux(const std::vector<std::string>& arguments) const {
  std::vector<std::string> full = {"tmux", "-L", socket_, "-f", "/dev/null"};
  full.insert(full.end(), arguments.begin(), arguments.end());
  return Run(full);
}

void TmuxSession::SendKeys(const std::vector<std::string>& names) const {
  std::vector<std::string> arguments = {"send-keys", "-t", "harness"};
  arguments.insert(arguments.end(), names.begin(), names.end());
  Tmux(arguments);
}

void TmuxSession::SendText(const std::string& literal) const {
  // With -l a text such as Enter is typed as letters and not pressed as a key, and -- lets it
  // begin with a dash.
  Tmux({"send-keys", "-t", "harness", "-l", "--", literal});
}

void TmuxSession::Resize(int columns, int rows) const {
  Tmux({"resize-window", "-t", "harness", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

std::string TmuxSession::PaneFormat(const std::string& format) const {
  std::string value = Tmux({"display-message", "-p", "-t", "harness", format});
  // Without the newline the value can be compared directly or built into a /proc path.
  if (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

// The exec keeps the subshell's process id, so the id WaitingProgram returns is still the
// program's after Tell. The parentheses leave the script's own shell alive to record the exit
// code.
std::string TmuxSession::WhenTold(const std::string& command) { return "(wait_to_be_told; exec " + command + ")"; }

// The shell's child that is a shell itself: the subshell of WhenTold, not
// a command run before it.
int TmuxSession::WaitingProgram(int timeoutMs) const {
  const std::string shell = PaneFormat("#{pane_pid}");
  for (int waited = 0; waited <= timeoutMs; waited += kPollMs) {
    const int program = Program();
    // Until its exec, the subshell carries the same command name as the shell it was forked from.
    if (program > 0 && ReadFile("/proc/" + std::to_string(program) + "/comm") == ReadFile("/proc/" + shell + "/comm"))
      return program;
    Sleep(kPollMs);
  }
  return -1;
}

void TmuxSession::Tell() const { std::ofstream(controlDir_ + "/told").close(); }

// The first child listed; with no child, or no such file, nothing is extracted and the -1 stays.
int TmuxSession::Program() const {
  const std::string shell = PaneFormat("#{pane_pid}");
  std::ifstream children("/proc/" + shell + "/task/" + shell + "/children");
  int child = -1;
  children >> child;
  return child;
}

// Looked for often: a fast run may be half done a poll later.
int TmuxSession::ProgramWithHandler(const std::string& name, int number, int timeoutMs) const {
  constexpr int kHandlerPollMs = 1;
  for (int waited = 0; waited <= timeoutMs; waited += kHandlerPollMs) {
    const int program = Program();
    if (program > 0 && HasOwnHandler(program, name, number)) return program;
    Sleep(kHandlerPollMs);
  }
  return -1;
}

bool TmuxSession::WaitForRawKeys(int timeoutMs) const {
  const std::string tty = PaneFormat("#{pane_tty}");
  // O_NOCTTY keeps the pane's terminal from becoming the test's controlling terminal. The modes
  // belong to the terminal, so they can be read from outside the program that sets them.
  const int fd = open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool raw = false;
  for (int waited = 0; waited <= timeoutMs && !raw; waited += kPollMs) {
    termios modes{};
    raw = tcgetattr(fd, &modes) == 0 && (modes.c_lflag & ICANON) == 0;
    if (!raw) Sleep(kPollMs);
  }
  close(fd);
  return raw;
}

std::string TmuxSession::Capture(bool withColours) const {
  if (withColours) return Tmux({"capture-pane", "-p", "-e", "-t", "harness"});
  return Tmux({"capture-pane", "-p", "-t", "harness"});
}

// Settled means two captures 100 ms apart are equal, colours included, so a change of colour alone
// counts as movement. A screen still changing at the timeout is returned as it stands, without
// colours.
std::string TmuxSession::WaitForSettledScreen(int timeoutMs) const {
  std::string last = Capture(true);
  for (int waited = 0; waited < timeoutMs; waited += 100) {
    Sleep(100);
    const std::string now = Capture(true);
    if (now == last) break;
    last = now;
  }
  return Capture();
}

// Even a match is followed by the wait to settle, so anything drawn after it shows in the result.
std::string TmuxSession::WaitForScreen(const std::string& expected, int timeoutMs) const {
  for (int waited = 0; waited <= timeoutMs && Capture() != expected; waited += kPollMs) Sleep(kPollMs);
  return WaitForSettledScreen();
}

bool TmuxSession::WaitForText(const std::string& text, int timeoutMs) const {
  for (int waited = 0; waited <= timeoutMs; waited += kPollMs) {
    if (Capture().find(text) != std::string::npos) return true;
    Sleep(kPollMs);
  }
  return false;
}

// Gives -1 if no code was recorded in time; a program that died of a signal shows as 128 plus its
// number, as the shell reports it.
int TmuxSession::WaitForExit(int timeoutMs) const {
  const std::string path = controlDir_ + "/exitcode";
  for (int waited = 0; waited <= timeoutMs; waited += kPollMs) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) return std::atoi(ReadFile(path).c_str());
    Sleep(kPollMs);
  }
  return -1;
}
