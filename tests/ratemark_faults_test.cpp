// ratemark end to end under faults: signals in every kind of wait, files
// that never end, a closed standard output, writers appending while it
// runs, and logs that are links or belong to someone else.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/ratemark_fixtures.h"

namespace {

const std::string kRatemark = RATEMARK_BINARY;
const std::string kTelMessage = "ＡＣＣＥＳＳ．ＴＥＬが書き込めません！";
const std::string kHostMessage = "ＨＯＳＴ．ＤＡＴが読み込めません！";
const std::string kLogMessage = "ＡＣＣＥＳＳ．ＬＯＧが読み込めません！";

std::string UnmatchedHostDat() { return HostDat({{"NOWHERE-NET", "180", "ＮＴＴ", ""}}, "20", ""); }

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// A run that does not end within `ms` is killed and reported as hung.
// The processor time, user and system, that an ended child took; read
// while it waits to be reaped.
int64_t ProcessorMsOfEnded(pid_t child) {
  std::ifstream in("/proc/" + std::to_string(child) + "/stat");
  const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(stat.substr(stat.rfind(')') + 1));
  std::string field;
  for (int i = 0; i < 11; ++i) fields >> field;  // the state up to cmajflt
  int64_t user = 0, system = 0;
  fields >> user >> system;
  return (user + system) * 1000 / sysconf(_SC_CLK_TCK);
}

// What a process that did not end is and where it waits: its name (the
// test's own until the exec), its state and the kernel function it sleeps in.
std::string WhereItIs(pid_t pid) {
  const std::string proc = "/proc/" + std::to_string(pid) + "/";
  std::string name, wchan, stat;
  std::getline(std::ifstream(proc + "comm"), name);
  std::getline(std::ifstream(proc + "wchan"), wchan);
  std::getline(std::ifstream(proc + "stat"), stat);
  const size_t state = stat.rfind(')');
  return name + ", state " + (state != std::string::npos ? stat.substr(state + 2, 1) : "?") + ", in " + wchan;
}

ProgramResult FinishWithin(pid_t child, int outputFd, int ms, bool& hung, int64_t* processorMs = nullptr) {
  hung = true;
  for (int waited = 0; waited < ms; waited += 10) {
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child) {
      hung = false;
      break;
    }
    SleepMs(10);
  }
  if (hung) {
    ADD_FAILURE() << "still running: " << WhereItIs(child);
    kill(child, SIGKILL);
  }
  if (!hung && processorMs != nullptr) *processorMs = ProcessorMsOfEnded(child);
  return FinishProgram(child, outputFd);
}

struct Started {
  pid_t child;
  int outputFd;
};

Started Start(const TempDir& dir) {
  int outputFd = -1;
  const pid_t child = StartProgram(kRatemark, {}, dir.Path(), outputFd);
  return {child, outputFd};
}

// A write that fails with EPIPE once the program is gone, instead of
// killing the test; SIGPIPE is blocked only around it, so the programs
// started later still get the default.
ssize_t WriteQuietly(int fd, const std::string& bytes) {
  sigset_t pipeSignal, previous;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  const ssize_t written = write(fd, bytes.data(), bytes.size());
  const timespec none{0, 0};
  while (sigtimedwait(&pipeSignal, nullptr, &none) == SIGPIPE) {
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return written;
}

// What is no regular file, named directly or through a link, is refused
// before a byte is read: a FIFO with bytes waiting, a device, a directory,
// as HOST.DAT and as ACCESS.LOG. Nothing is changed, and the reason is given.
TEST(RatemarkFaults, OnlyRegularFilesAreRead) {
  for (const char* fileName : {"HOST.DAT", "ACCESS.LOG"}) {
    for (const char* kindName : {"fifo", "device", "linked device", "directory"}) {
      const std::string name = fileName;
      const std::string kind = kindName;
      SCOPED_TRACE(name + " a " + kind);
      TempDir dir;
      dir.Write("HOST.DAT", UnmatchedHostDat());
      dir.Write("ACCESS.LOG", "abc\r\n");
      unlink(dir.File(name).c_str());
      int reader = -1;
      int writer = -1;
      if (kind == "fifo") {
        ASSERT_EQ(mkfifo(dir.File(name).c_str(), 0644), 0);
        reader = open(dir.File(name).c_str(), O_RDONLY | O_NONBLOCK);
        writer = open(dir.File(name).c_str(), O_WRONLY);
        ASSERT_EQ(WriteQuietly(writer, "abc\r\n"), 5);
      } else if (kind == "device") {
        if (mknod(dir.File(name).c_str(), S_IFCHR | 0644, makedev(1, 5)) != 0)
          GTEST_SKIP() << "cannot make a device node here";
      } else if (kind == "linked device") {
        ASSERT_EQ(symlink("/dev/zero", dir.File(name).c_str()), 0);
      } else {
        ASSERT_EQ(mkdir(dir.File(name).c_str(), 0755), 0);
      }
      const std::vector<std::string> before = dir.Names();
      bool hung = false;
      const Started run = Start(dir);
      const ProgramResult result = FinishWithin(run.child, run.outputFd, 10000, hung);
      EXPECT_FALSE(hung);
      EXPECT_EQ(result.exitCode, 1);
      EXPECT_NE(result.output.find(name == "HOST.DAT" ? kHostMessage : kLogMessage), std::string::npos)
          << result.output;
      EXPECT_EQ(dir.Names(), before);
      if (reader >= 0) {
        char bytes[8];
        EXPECT_EQ(read(reader, bytes, sizeof bytes), 5) << "nothing was read";
        close(reader);
        close(writer);
      }
    }
  }
}

// A log that is one line of 64 MB: the copy stops at its first failed
// write, the disk full, instead of reading on.
TEST(RatemarkFaults, AnEndlessLineEndsAtTheFirstFailedWrite) {
  TempDir dir;
  dir.Write("HOST.DAT", UnmatchedHostDat());
  const int log = open(dir.File("ACCESS.LOG").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(log, 0);
  ASSERT_EQ(ftruncate(log, 64 << 20), 0);  // holes: zero bytes, no line end
  close(log);
  int outputFd = -1;
  const pid_t child = StartProgram(kRatemark, {}, dir.Path(), outputFd);
  // The copy may grow to 1 MB; the program must stop there, not read on.
  kill(child, SIGSTOP);
  struct rlimit limit = {1 << 20, 1 << 20};
  ASSERT_EQ(prlimit(child, RLIMIT_FSIZE, &limit, nullptr), 0);
  kill(child, SIGCONT);
  bool hung = false;
  const ProgramResult result = FinishWithin(child, outputFd, 10000, hung);
  EXPECT_FALSE(hung);
  EXPECT_FALSE(result.killed);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.output.find(kTelMessage), std::string::npos) << result.output;
  EXPECT_FALSE(dir.Exists("ACCESS.TEL"));
  struct stat st{};
  ASSERT_EQ(stat(dir.File("ACCESS.LOG").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 64 << 20);
}

// Every signal whose default ends the process, 1 to 31 (but SIGKILL) and
// SIGRTMIN to SIGRTMAX, the crash signals sent by kill(2): the run ends at
// once, the copy is removed, the log kept, and the parent sees the signal
// itself (INT, TERM and HUP: their exit codes, ASignalEndsTheRunAndKeepsTheLog).
TEST(RatemarkFaults, AnAbruptSignalRemovesTheCopyAndIsRaisedAgain) {
  const std::string log = LongLog(100000);
  std::vector<int> numbers = {SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS,   SIGFPE,   SIGUSR1, SIGSEGV,
                              SIGUSR2, SIGALRM, SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSYS};
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) numbers.push_back(number);
  for (int sig : numbers) {
    SCOPED_TRACE(sig);
    TempDir dir;
    dir.Write("HOST.DAT", UnmatchedHostDat());
    dir.Write("ACCESS.LOG", log);
    StartGate gate;
    int outputFd = -1;
    const Started run = {StartGatedProgram(kRatemark, {}, dir.Path(), outputFd, gate), outputFd};
    ASSERT_TRUE(StopMidRun(run.child, gate, dir));
    kill(run.child, sig);
    kill(run.child, SIGCONT);
    bool hung = false;
    const ProgramResult result = FinishWithin(run.child, run.outputFd, 10000, hung);
    EXPECT_FALSE(hung);
    EXPECT_TRUE(result.killed);
    EXPECT_EQ(result.exitCode, 128 + sig);
    EXPECT_FALSE(dir.Exists("ACCESS.TEL"));
    EXPECT_TRUE(dir.Read("ACCESS.LOG") == log);
  }
}

// `ratemark | true`: the reader is gone before the screen is written out.
TEST(RatemarkFaults, AClosedOutputLeavesTheStatusOfTheFiles) {
  struct Case {
    const char* what;
    bool hostDat;
    int exitCode;
  };
  for (const Case& c : {Case{"log replaced", true, 0}, Case{"HOST.DAT missing", false, 1}}) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    if (c.hostDat) dir.Write("HOST.DAT", UnmatchedHostDat());
    dir.Write("ACCESS.LOG", "abc\r\n");
    const ProgramResult result = RunProgram(kRatemark, {}, dir.Path(), [] {
      int fds[2];
      if (pipe(fds) != 0) _exit(125);
      close(fds[0]);
      dup2(fds[1], STDOUT_FILENO);
      close(fds[1]);
    });
    EXPECT_FALSE(result.killed);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(dir.Read("ACCESS.LOG"), c.hostDat ? "abc" + kNoCharge + "\r\n" : "abc\r\n");
  }
}

// nohup, or a background job of a non-interactive shell: the signals the
// caller ignored stay ignored, and the run goes on to its end.
TEST(RatemarkFaults, SignalsIgnoredAtTheStartStayIgnored) {
  const std::string log = LongLog(100000);
  TempDir undisturbed;
  undisturbed.Write("HOST.DAT", UnmatchedHostDat());
  undisturbed.Write("ACCESS.LOG", log);
  ASSERT_EQ(RunProgram(kRatemark, {}, undisturbed.Path()).exitCode, 0);
  const std::string priced = undisturbed.Read("ACCESS.LOG");
  for (int sig : {SIGHUP, SIGINT, SIGQUIT}) {
    SCOPED_TRACE(sig);
    TempDir dir;
    dir.Write("HOST.DAT", UnmatchedHostDat());
    dir.Write("ACCESS.LOG", log);
    int outputFd = -1;
    StartGate gate;
    const pid_t child = [&] {
      int fds[2];
      if (pipe(fds) != 0) return pid_t{-1};
      const pid_t pid = fork();
      if (pid == 0) {
        gate.WaitInChild();
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        if (chdir(dir.Path().c_str()) != 0) _exit(125);
        signal(sig, SIG_IGN);
        execl(kRatemark.c_str(), kRatemark.c_str(), static_cast<char*>(nullptr));
        _exit(126);
      }
      close(fds[1]);
      outputFd = fds[0];
      return pid;
    }();
    ASSERT_GT(child, 0);
    ASSERT_TRUE(StopMidRun(child, gate, dir));
    kill(child, sig);
    kill(child, SIGCONT);
    bool hung = false;
    const ProgramResult result = FinishWithin(child, outputFd, 10000, hung);
    EXPECT_FALSE(hung);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(dir.Read("ACCESS.LOG") == priced);
    EXPECT_FALSE(dir.Exists("ACCESS.TEL"));
  }
}

// The call with number i, as ZQT would append it: one host, the number in
// the seconds after 14 o'clock, a day-band call of 20 yen.
std::string CallTime(int i) {
  const int t = 14 * 3600 + i;
  char when[32];
  std::snprintf(when, sizeof when, "96/07/22 %02d:%02d:%02d", t / 3600, t / 60 % 60, t % 60);
  return when;
}

std::string AppendedCall(int i) { return Raw68("NOWHERE-NET", CallTime(i), "00:05:00"); }

std::string PricedCall(int i) { return Normal("NOWHERE-NET", CallTime(i), "00:05:00") + ChargeField(20); }

// The calls with numbers from `first` on that the log holds after its
// old lines: each number once, priced or as it was appended. What the run
// found it priced, in order; what came later is carried over unpriced,
// and may stand after calls appended to the new log meanwhile.
struct CallsFound {
  int priced = 0;
  std::vector<int> times;  // how often each call is there
  std::string stray;       // a line that is no call, if any
};

CallsFound FindCalls(const std::string& log, size_t at, int appended) {
  CallsFound found;
  found.times.assign(static_cast<size_t>(appended), 0);
  bool pricing = true;
  while (at < log.size()) {
    const size_t end = log.find("\r\n", at);
    const std::string line = log.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? log.size() : end + 2;
    int call = 0;
    while (call < appended && line != PricedCall(call) && line != AppendedCall(call)) ++call;
    if (call == appended) {
      found.stray = line;
      break;
    }
    ++found.times[static_cast<size_t>(call)];
    const bool priced = line == PricedCall(call);
    if (priced && (!pricing || call != found.priced)) found.stray = "out of order: " + line;
    if (priced) ++found.priced;
    pricing = pricing && priced;
  }
  return found;
}

// ZQT appends a call while ratemark runs: open, one line, close, every
// millisecond. Whatever lands in the old log after the run's last look is
// carried over after the rename, so over many runs no call is lost and
// none is there twice.
TEST(RatemarkFaults, CallsAppendedDuringTheRunAreNeitherLostNorDoubled) {
  constexpr int kOldLines = 50000;
  constexpr int kRuns = 50;
  std::string log;
  for (int i = 0; i < kOldLines; ++i) log += "old line " + std::to_string(i) + "\r\n";
  std::string oldPriced;
  for (int i = 0; i < kOldLines; ++i) oldPriced += "old line " + std::to_string(i) + kNoCharge + "\r\n";
  int lost = 0, doubled = 0, carried = 0;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    TempDir dir;
    dir.Write("HOST.DAT", HostDat({{"NOWHERE-NET", "180", "ＮＴＴ", ""}}, "20", ""));
    dir.Write("ACCESS.LOG", log);
    const Started started = Start(dir);
    const std::string path = dir.File("ACCESS.LOG");
    int appended = 0;
    for (;;) {
      siginfo_t info{};
      if (waitid(P_PID, static_cast<id_t>(started.child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
          info.si_pid == started.child)
        break;
      const int fd = open(path.c_str(), O_WRONLY | O_APPEND);
      ASSERT_GE(fd, 0);
      const std::string line = AppendedCall(appended) + "\r\n";
      ASSERT_EQ(write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
      close(fd);
      ++appended;
      SleepMs(1);
    }
    const ProgramResult result = FinishProgram(started.child, started.outputFd);
    EXPECT_EQ(result.exitCode, 0);
    const std::string after = dir.Read("ACCESS.LOG");
    ASSERT_EQ(after.compare(0, oldPriced.size(), oldPriced), 0);
    const CallsFound found = FindCalls(after, oldPriced.size(), appended);
    EXPECT_EQ(found.stray, "");
    for (const int times : found.times) {
      lost += times == 0;
      doubled += times > 1;
    }
    carried += appended - found.priced;
  }
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(doubled, 0);
  EXPECT_GT(carried, 0) << "no call came after the runs' last looks";
  RecordProperty("carried", carried);
}

// A log that grows all the while, a call appended as fast as the writer
// can, does not keep the run going: it prices what it finds and ends, run
// after run, in about the processor time the same log takes standing still
// (four times and a second). Processor time, not the clock's: other work
// on a loaded machine does not add to it.
TEST(RatemarkFaults, ARunEndsOnALogThatKeepsGrowing) {
  TempDir dir;
  dir.Write("HOST.DAT", HostDat({{"NOWHERE-NET", "180", "ＮＴＴ", ""}}, "20", ""));
  std::string log;
  for (int i = 0; i < 1000; ++i) log += AppendedCall(i) + "\r\n";
  const auto timedRun = [&](bool& hung) {
    const Started started = Start(dir);
    int64_t took = 0;
    const ProgramResult result = FinishWithin(started.child, started.outputFd, 20000, hung, &took);
    EXPECT_EQ(result.exitCode, 0);
    return took;
  };
  bool hung = false;
  int64_t standing = 0;
  for (int run = 0; run < 3; ++run) {
    dir.Write("ACCESS.LOG", log);
    const int64_t took = timedRun(hung);
    standing = run == 0 ? took : std::min(standing, took);
  }
  std::atomic<bool> appending{true};
  std::thread appender([&] {
    const std::string line = AppendedCall(0) + "\r\n";
    while (appending) {
      const int fd = open(dir.File("ACCESS.LOG").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
      if (fd >= 0) {
        static_cast<void>(write(fd, line.data(), line.size()));
        close(fd);
      }
    }
  });
  int64_t longest = 0;
  for (int run = 0; run < 20 && !hung; ++run) {
    dir.Write("ACCESS.LOG", log);  // the same log each time, growing again
    longest = std::max(longest, timedRun(hung));
  }
  appending = false;
  appender.join();
  EXPECT_FALSE(hung);
  EXPECT_LE(longest, 4 * standing + 1000) << "standing still: " << standing << " ms";
  RecordProperty("standing_ms", static_cast<int>(standing));
  RecordProperty("longest_ms", static_cast<int>(longest));
}

// A linked log stays a link: the file it leads to takes the annotated
// copy, made beside it; the link's own directory gets nothing.
TEST(RatemarkFaults, ALinkedLogStaysALink) {
  TempDir dir;
  dir.Write("HOST.DAT", UnmatchedHostDat());
  ASSERT_EQ(mkdir(dir.File("zqt").c_str(), 0755), 0);
  dir.Write("zqt/ACCESS.LOG", "abc\r\n");
  ASSERT_EQ(symlink("zqt/ACCESS.LOG", dir.File("ACCESS.LOG").c_str()), 0);
  const ProgramResult result = RunProgram(kRatemark, {}, dir.Path());
  EXPECT_EQ(result.exitCode, 0);
  struct stat st{};
  ASSERT_EQ(lstat(dir.File("ACCESS.LOG").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(dir.Read("zqt/ACCESS.LOG"), "abc" + kNoCharge + "\r\n");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"ACCESS.LOG", "HOST.DAT", "zqt"}));
  EXPECT_FALSE(dir.Exists("zqt/ACCESS.TEL"));
}

// A link to what is not a regular file is refused before anything is made.
TEST(RatemarkFaults, ALinkToAnythingButARegularFileIsRefused) {
  for (const char* kind : {"directory", "device", "fifo", "nothing"}) {
    SCOPED_TRACE(kind);
    TempDir dir;
    dir.Write("HOST.DAT", UnmatchedHostDat());
    const std::string target = dir.File("target");
    if (std::string(kind) == "directory") {
      ASSERT_EQ(mkdir(target.c_str(), 0755), 0);
    }
    if (std::string(kind) == "fifo") {
      ASSERT_EQ(mkfifo(target.c_str(), 0644), 0);
    }
    const std::string to = std::string(kind) == "device" ? "/dev/null" : target;
    ASSERT_EQ(symlink(to.c_str(), dir.File("ACCESS.LOG").c_str()), 0);
    const std::vector<std::string> before = dir.Names();
    const Started run = Start(dir);
    bool hung = false;
    const ProgramResult result = FinishWithin(run.child, run.outputFd, 5000, hung);
    EXPECT_FALSE(hung);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, "\n\n\nＡＣＣＥＳＳ．ＬＯＧが読み込めません！\n");
    EXPECT_EQ(dir.Names(), before);
    struct stat st{};
    ASSERT_EQ(lstat(dir.File("ACCESS.LOG").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
  }
}

// root pricing a user's log leaves the user a log they can append to, and
// the umask takes nothing from its mode.
TEST(RatemarkFaults, TheNewLogKeepsTheModeAndOwnerOfTheOld) {
  TempDir dir;
  dir.Write("HOST.DAT", UnmatchedHostDat());
  dir.Write("ACCESS.LOG", "abc\r\n");
  ASSERT_EQ(chmod(dir.File("ACCESS.LOG").c_str(), 0666), 0);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(dir.File("ACCESS.LOG").c_str(), 4321, 4322), 0);
  }
  const ProgramResult result = RunProgram(kRatemark, {}, dir.Path(), [] { umask(022); });
  EXPECT_EQ(result.exitCode, 0);
  struct stat st{};
  ASSERT_EQ(stat(dir.File("ACCESS.LOG").c_str(), &st), 0);
  EXPECT_EQ(dir.Read("ACCESS.LOG"), "abc" + kNoCharge + "\r\n");
  EXPECT_EQ(st.st_mode & 07777, 0666u);
  if (root) {
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
  }
}

}  // namespace
