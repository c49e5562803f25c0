/*
 * Starts programs in scratch directories, collects what they print and how they end, and catches
 * them at chosen moments of a run. A start sets up the child between fork and exec and hands back
 * a pid and a pipe, which FinishProgram drains before it reaps the child. The waiting functions
 * poll the process's /proc status or the directory until a condition shows. To stop a run midway,
 * a gate keeps the child from its exec until a ptrace hold is on it, then system-call steps bring
 * it to the wanted point.
 */
#include "tests/e2e_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "console/sjis.h"
#include "testing/prepared_exec.h"

TempDir::TempDir() : scratch_("ratemark_e2e"), path_(scratch_.Path()) {}

void TempDir::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A file that cannot be opened reads as an empty string, so only Exists tells a missing file from
// an empty one.
std::string TempDir::Read(const std::string& name) const {
  std::ifstream in(File(name), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string TempDir::Resolved() const {
  char resolved[PATH_MAX];
  return realpath(path_.c_str(), resolved) != nullptr ? resolved : path_;
}

// lstat does not follow links, so a symbolic link counts as present even when its target is gone.
bool TempDir::Exists(const std::string& name) const {
  struct stat st;
  return lstat(File(name).c_str(), &st) == 0;
}

std::vector<std::string> TempDir::Names() const {
  std::vector<std::string> names;
  if (DIR* dir = opendir(path_.c_str())) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  // readdir gives no fixed order; sorting lets a test compare the result with a literal list.
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

// `inChild` runs between the fork and the exec, so it too calls only
// async-signal-safe functions (prepared_exec.h).
pid_t StartPrepared(const PreparedExec& exec, const std::string& dir, int& outputFd,
                    const std::function<void()>& inChild) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork");
  if (child == 0) {
    int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    // The child must not return into the test's code, so a failed chdir ends it here, seen by the
    // parent as exit code 125.
    if (chdir(dir.c_str()) != 0) _exit(125);
    if (inChild) inChild();
    exec.Exec();
  }
  // While the parent held its own copy of the write end, the read loop in FinishProgram would
  // never see the end of the output.
  close(fds[1]);
  outputFd = fds[0];
  return child;
}

}  // namespace

pid_t StartProgramWith(const std::string& program, const std::vector<std::string>& args,
                       const std::string& dir, int& outputFd, const std::function<void()>& inChild) {
  // Built before the fork, so that the child has only to call Exec on it.
  const PreparedExec exec(program, args, {{"LC_ALL", "C.UTF-8"}});
  return StartPrepared(exec, dir, outputFd, inChild);
}

pid_t StartProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& dir, int& outputFd) {
  return StartProgramWith(program, args, dir, outputFd, {});
}

// Reads to the end before waiting: a child blocked on a full pipe would never exit. The end comes
// once no process holds the write end, so a descendant that inherited standard output delays it
// too.
ProgramResult FinishProgram(pid_t child, int outputFd) {
  ProgramResult result;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(outputFd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    result.output.append(buffer, static_cast<size_t>(n));
  }
  close(outputFd);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  result.killed = WIFSIGNALED(status);
  // A death by SIGTERM (15) gives 143, the same as a plain exit with 143; `killed` tells the two
  // apart.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

// Standard error goes to a file, not a second pipe, so reading only standard output until its end
// cannot leave the child stuck on unread errors.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& dir, const std::function<void()>& inChild) {
  char errorPattern[] = "/tmp/ratemark_e2e_stderr.XXXXXX";
  const int errorFd = mkstemp(errorPattern);
  if (errorFd < 0) throw std::runtime_error("mkstemp");
  // The name goes at once; the open descriptor keeps the file alive until it is closed.
  unlink(errorPattern);
  int outputFd = -1;
  const PreparedExec exec(program, args, {{"LC_ALL", "C.UTF-8"}, {"LC_MESSAGES", "C"}});
  pid_t child = StartPrepared(exec, dir, outputFd, [&] {
    dup2(errorFd, STDERR_FILENO);
    close(errorFd);
    if (inChild) inChild();
  });
  ProgramResult result = FinishProgram(child, outputFd);
  char buffer[4096];
  // The child's descriptor shares its file offset with this one, so that offset stands after what
  // the child wrote. pread with a position of its own starts from 0 regardless.
  for (off_t at = 0;;) {
    const ssize_t n = pread(errorFd, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    result.errors.append(buffer, static_cast<size_t>(n));
    at += n;
  }
  close(errorFd);
  return result;
}

namespace {

// The fields of /proc/<pid>/status that tell a program's state.
struct ProcessStatus {
  std::string name;
  char state = '?';
  unsigned long long caught = 0;   // SigCgt: the signals with a handler
  unsigned long long pending = 0;  // SigPnd and ShdPnd: sent, not yet taken
};

// A process that is gone has no status file, and the state stays '?', which callers read as ended.
// The kernel cuts the name to 15 characters, so a longer one never matches.
ProcessStatus ReadStatus(pid_t pid) {
  ProcessStatus status;
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("Name:\t", 0) == 0) status.name = line.substr(6);
    if (line.rfind("State:\t", 0) == 0 && line.size() > 7) status.state = line[7];
    if (line.rfind("SigCgt:", 0) == 0) status.caught = std::stoull(line.substr(7), nullptr, 16);
    if (line.rfind("SigPnd:", 0) == 0 || line.rfind("ShdPnd:", 0) == 0)
      status.pending |= std::stoull(line.substr(7), nullptr, 16);
  }
  return status;
}

bool Handles(const ProcessStatus& status, const std::string& name, int number) {
  // Signal n is bit n - 1 of the mask: SIGTERM, 15, is bit 14, or 0x4000.
  return status.name == name && (status.caught >> (number - 1) & 1) != 0;
}

}  // namespace

bool HasOwnHandler(pid_t pid, const std::string& name, int number) {
  return Handles(ReadStatus(pid), name, number);
}

bool WaitForWaitWithHandler(pid_t pid, const std::string& name, int number, int timeoutMs) {
  // Only the sleeps are counted, so the real wait can exceed timeoutMs; a timeout of 0 still looks
  // once.
  for (int waited = 0; waited <= timeoutMs; waited += 10) {
    const ProcessStatus status = ReadStatus(pid);
    if (Handles(status, name, number) && status.state == 'S') return true;
    usleep(10 * 1000);
  }
  return false;
}

std::string LongLog(int lines) {
  const std::string line = std::string(66, 'x') + "\r\n";
  std::string log;
  log.reserve(line.size() * lines);
  for (int i = 0; i < lines; ++i) log += line;
  return log;
}

StartGate::StartGate() {
  int fds[2];
  // Close-on-exec keeps other programs started meanwhile from holding the write end, which would
  // keep the gate shut after Open.
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2");
  read_ = fds[0];
  write_ = fds[1];
}

void StartGate::WaitInChild() {
  // The fork gave the child a write end too; left open, it would keep the read below from ever
  // ending.
  close(write_);
  char byte;
  // No byte is ever sent: the read returns 0 when the last write end closes.
  while (read(read_, &byte, 1) < 0 && errno == EINTR) {
  }
  close(read_);
}

// Setting both ends to -1 makes a second call harmless, as when the destructor follows an explicit
// Open.
void StartGate::Open() {
  if (read_ >= 0) close(read_);
  if (write_ >= 0) close(write_);  // the child's read ends
  read_ = write_ = -1;
}

pid_t StartGatedProgram(const std::string& program, const std::vector<std::string>& args, const std::string& dir,
                        int& outputFd, StartGate& gate) {
  // The child waits with its directory and standard streams already set, just short of the exec.
  // Open the gate before FinishProgram, or its read waits on a child that cannot start.
  return StartProgramWith(program, args, dir, outputFd, [&] { gate.WaitInChild(); });
}

bool StopMidRun(pid_t child, StartGate& gate, const TempDir& dir, const std::string& copy) {
  {
    // Held before it can begin, and then let on a little at a time, so
    // that a fast run on a loaded machine cannot finish between a look
    // and the stop.
    Freezer frozen(child);
    // Opened even if the hold failed, so the child is not left waiting at the gate.
    gate.Open();
    if (!frozen.Holding() || !frozen.StepUntil([&] { return dir.Exists(copy); })) return false;
    kill(child, SIGSTOP);  // taken once the freezer lets go
  }
  // 'T' is the job-control stop; a ptrace stop shows as 't' and does not end the loop.
  for (char state = ReadStatus(child).state; state != 'T'; state = ReadStatus(child).state) {
    if (state == 'Z' || state == '?') return false;
    usleep(1000);
  }
  return dir.Exists(copy);
}

bool WaitForName(const TempDir& dir, const std::string& name, int timeoutMs) {
  // Five looks of 200 microseconds make a millisecond, hence the factor of 5.
  for (int waited = 0; waited <= timeoutMs * 5; ++waited) {
    if (dir.Exists(name)) return true;
    usleep(200);
  }
  return false;
}

bool WaitForWait(pid_t pid, const std::string& name, int timeoutMs) {
  for (int waited = 0; waited <= timeoutMs; waited += 10) {
    const ProcessStatus status = ReadStatus(pid);
    if (status.name == name && status.state == 'S') return true;
    usleep(10 * 1000);
  }
  return false;
}

bool WaitForPending(pid_t pid, int number, int timeoutMs) {
  for (int waited = 0; waited <= timeoutMs; ++waited) {
    if ((ReadStatus(pid).pending >> (number - 1) & 1) != 0) return true;
    usleep(1000);
  }
  return false;
}

// Send the signal first: a process already asleep with nothing pending satisfies this at once. One
// that has ended, zombie or gone, counts as having taken it.
bool WaitForSignalTaken(pid_t pid, int number, int timeoutMs) {
  for (int waited = 0; waited <= timeoutMs; waited += 10) {
    const ProcessStatus status = ReadStatus(pid);
    const bool pending = (status.pending >> (number - 1) & 1) != 0;
    if (status.state == '?' || status.state == 'Z' || (status.state == 'S' && !pending)) return true;
    usleep(10 * 1000);
  }
  return false;
}

std::string Sj(const std::string& utf8) { return Sjis(utf8); }

std::string ScreenForm(const std::string& sjis) {
  std::string out;
  for (size_t i = 0; i < sjis.size(); ++i) {
    uint8_t byte = static_cast<uint8_t>(sjis[i]);
    char32_t c = 0;
    // A lead byte at the end of the text, or without a valid trail byte, is decoded alone, and the
    // byte after it keeps its own turn.
    if (IsSjisLead(byte) && i + 1 < sjis.size() && IsSjisTrail(static_cast<uint8_t>(sjis[i + 1]))) {
      c = DecodeSjisPair(byte, static_cast<uint8_t>(sjis[++i]));
    } else {
      c = DecodeSjisSingle(byte);
    }
    AppendUtf8(out, c == 0 ? U'\uFFFD' : c);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

Freezer::Freezer(pid_t pid) : pid_(pid) {
  // PTRACE_SEIZE attaches without stopping the process, so Hold has to interrupt it. If attaching
  // fails, holding_ stays false and the other methods do nothing. ptrace requests must come from
  // the thread that attached.
  if (ptrace(PTRACE_SEIZE, pid_, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD)) != 0) return;
  holding_ = Hold();
}

// Interrupts it and waits for the stop; a signal that comes first is
// passed on and the wait goes on.
bool Freezer::Hold() {
  if (ptrace(PTRACE_INTERRUPT, pid_, nullptr, nullptr) != 0) return false;
  for (;;) {
    int status = 0;
    if (waitpid(pid_, &status, __WALL) != pid_ || !WIFSTOPPED(status)) return false;
    if (status >> 16 == PTRACE_EVENT_STOP) return true;
    // Without the signal number here the process would never receive the signal that stopped it.
    ptrace(PTRACE_CONT, pid_, nullptr, reinterpret_cast<void*>(static_cast<long>(WSTOPSIG(status))));
  }
}

// A step ends at the next system call's entry or exit, so it is as short
// on a loaded machine as on an idle one: the line loop reads and writes
// every few hundred lines.
bool Freezer::StepUntil(const std::function<bool()>& ready) {
  int passOn = 0;  // a signal that came meanwhile, delivered with the next step
  // `ready` is asked only while the process is stopped, so the process cannot change the answer
  // during the look.
  while (holding_ && !ready()) {
    if (ptrace(PTRACE_SYSCALL, pid_, nullptr, reinterpret_cast<void*>(static_cast<long>(passOn))) != 0)
      return holding_ = false;
    int status = 0;
    if (waitpid(pid_, &status, __WALL) != pid_ || !WIFSTOPPED(status)) return holding_ = false;
    const int stop = WSTOPSIG(status);
    // PTRACE_O_TRACESYSGOOD marks a system-call stop with bit 7: SIGTRAP, 5, shows as 133. A plain
    // 5 is a real SIGTRAP and goes on to the process, as 15 would for SIGTERM.
    const bool ours = stop == (SIGTRAP | 0x80) || status >> 16 == PTRACE_EVENT_STOP;
    passOn = ours ? 0 : stop;
  }
  return holding_;
}

void Freezer::LetGo() {
  if (holding_) ptrace(PTRACE_DETACH, pid_, nullptr, nullptr);
  holding_ = false;
}

// A process of no descendant line: a child's child whose parent has gone.
bool MayHoldOthers() {
  int ready[2];
  if (pipe(ready) != 0) return false;
  const pid_t middle = fork();
  if (middle == 0) {
    const pid_t orphan = fork();
    if (orphan == 0) {
      close(ready[0]);
      // Bounds the orphan's life should the test die before killing it.
      sleep(5);
      _exit(0);
    }
    if (write(ready[1], &orphan, sizeof orphan) != sizeof orphan) _exit(1);
    _exit(0);
  }
  // With this copy closed, the read below ends if the middle child dies without writing.
  close(ready[1]);
  pid_t orphan = -1;
  const bool known = read(ready[0], &orphan, sizeof orphan) == sizeof orphan;
  close(ready[0]);
  // The middle child must be gone before the attempt: while it lived, the grandchild would still
  // be a descendant, which Yama's restricted mode allows, and the answer would be a false yes.
  waitpid(middle, nullptr, 0);
  if (!known || orphan <= 0) return false;
  const bool allowed = ptrace(PTRACE_SEIZE, orphan, nullptr, nullptr) == 0;
  if (allowed) ptrace(PTRACE_DETACH, orphan, nullptr, nullptr);
  kill(orphan, SIGKILL);
  return allowed;
}
