// Running a built program in a temporary directory of its own, with the
// files a test gives it, and reading back what it left.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "testing/test_directory.h"

struct ProgramResult {
  int exitCode = -1;     // 128 + n when killed by signal n
  bool killed = false;   // ended by a signal it did not handle
  std::string output;    // standard output
  std::string errors;    // standard error, as RunProgram takes it
};

class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string Resolved() const;  // the path as getcwd gives it in there
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  std::vector<std::string> Names() const;  // sorted

 private:
  TestDirectory scratch_;
  std::string path_;
};

// Runs `program` with `args` in `dir`, standard input from /dev/null,
// standard output into a pipe and standard error into `errors`, in the C
// locale's messages; `inChild` runs in the child before exec, where only
// async-signal-safe calls are safe (testing/prepared_exec.h).
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& dir, const std::function<void()>& inChild = {});

// Starts the program without waiting; the caller reads `outputFd` and
// calls FinishProgram.
pid_t StartProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& dir, int& outputFd);
ProgramResult FinishProgram(pid_t child, int outputFd);
// The same, with `inChild` run in the child before exec.
pid_t StartProgramWith(const std::string& program, const std::vector<std::string>& args,
                       const std::string& dir, int& outputFd, const std::function<void()>& inChild);

// Whether process `pid` runs `name` (past its exec, not the test's fork
// before it) and has a handler of its own for signal `number`.
bool HasOwnHandler(pid_t pid, const std::string& name, int number);
// Waits until HasOwnHandler holds and the process sleeps in a wait (for a
// file, a key, a writer): a signal sent then meets the program's handler
// where the test means it to, not the default action at its start. False
// after timeoutMs.
bool WaitForWaitWithHandler(pid_t pid, const std::string& name, int number, int timeoutMs = 20000);
// Waits until process `pid` runs `name` and sleeps in a wait, for a
// program that must have no handler of its own. False after timeoutMs.
bool WaitForWait(pid_t pid, const std::string& name, int timeoutMs = 20000);
// Waits until signal `number`, sent to process `pid`, is no longer pending:
// taken by the process, which waits again or has ended, or discarded as
// ignored. False after timeoutMs.
bool WaitForSignalTaken(pid_t pid, int number, int timeoutMs = 20000);

// How the screen shows Shift-JIS bytes, in UTF-8, trailing blanks removed.
std::string ScreenForm(const std::string& sjis);

// The Shift-JIS bytes of a UTF-8 text, for fixtures.
std::string Sj(const std::string& utf8);

// A log that a run takes a while over: `lines` lines of 68 bytes each that
// no host matches.
std::string LongLog(int lines = 300000);
// Keeps a child from its exec until StopMidRun holds it: a run of a few
// milliseconds could otherwise end before a loaded test gets to it. Made
// before the fork; the child calls WaitInChild, and the gate opens when
// StopMidRun holds the child, or at its end.
class StartGate {
 public:
  StartGate();
  ~StartGate() { Open(); }
  StartGate(const StartGate&) = delete;
  StartGate& operator=(const StartGate&) = delete;
  void WaitInChild();
  void Open();

 private:
  int read_ = -1;
  int write_ = -1;
};
// StartProgram with the child held at `gate`.
pid_t StartGatedProgram(const std::string& program, const std::vector<std::string>& args, const std::string& dir,
                        int& outputFd, StartGate& gate);
// Stops `child`, started at `gate`, with SIGSTOP as soon as `dir` holds
// `copy`, and waits till it has stopped: a signal sent then meets the run
// in its middle once the child is continued. False when the run ended
// first, or no copy came.
bool StopMidRun(pid_t child, StartGate& gate, const TempDir& dir, const std::string& copy = "ACCESS.TEL");
// Waits, looking often, until `dir` holds `name`; false after timeoutMs.
bool WaitForName(const TempDir& dir, const std::string& name, int timeoutMs = 20000);
// Waits until signal `number` is pending for the stopped `pid`.
bool WaitForPending(pid_t pid, int number, int timeoutMs = 20000);

// Holds a running process still without its parent or shell seeing it
// stop (a ptrace stop, not a job-control one): signals sent to it meanwhile
// wait, and are delivered as usual once it is let go. Job-control signals
// are not lost as they would be by SIGSTOP and SIGCONT.
// Whether this process may hold a process that is not its own descendant,
// as a Freezer holds a program run by tmux (Yama's ptrace_scope may forbid it).
bool MayHoldOthers();

class Freezer {
 public:
  explicit Freezer(pid_t pid);  // holds it at once
  ~Freezer() { LetGo(); }
  Freezer(const Freezer&) = delete;
  Freezer& operator=(const Freezer&) = delete;
  bool Holding() const { return holding_; }
  // Lets it run from one system call to the next until `ready` holds; false
  // when it ended first.
  bool StepUntil(const std::function<bool()>& ready);
  void LetGo();

 private:
  bool Hold();
  pid_t pid_;
  bool holding_ = false;
};
