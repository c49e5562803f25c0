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
// locale's messages; `inChild` runs in the child before exec.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& dir, const std::function<void()>& inChild = {});

// Starts the program without waiting; the caller reads `outputFd` and
// calls FinishProgram.
pid_t StartProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& dir, int& outputFd);
ProgramResult FinishProgram(pid_t child, int outputFd);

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
