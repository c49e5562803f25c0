// hostset end to end under faults: a closed standard output, and signals
// that the caller ignored.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/hostset_session.h"
#include "testing/prepared_exec.h"

namespace {

// `hostset | true`: the reader is gone before the screen is written out;
// the run ends with the status of its files, saved or left alone.
TEST(HostsetFaults, AClosedOutputLeavesTheStatusOfTheRun) {
  struct Case {
    const char* what;
    std::string keys;
    std::string hostDat;
  };
  const Case cases[] = {
      {"saved", "\x1b[21~\r\r", RowLines(SessionHostDat("25", "10")) + "\r\n\r\n"},
      {"left without saving", "\x1by", SessionHostDat("25", "10")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.Write("HOST.DAT", SessionHostDat("25", "10"));
    int input[2];
    ASSERT_EQ(pipe(input), 0);
    ASSERT_EQ(write(input[1], c.keys.data(), c.keys.size()), static_cast<ssize_t>(c.keys.size()));
    close(input[1]);
    const ProgramResult result = RunProgram(kHostset, {}, dir.Path(), [&] {
      dup2(input[0], STDIN_FILENO);
      close(input[0]);
      int output[2];
      if (pipe(output) != 0) _exit(125);
      close(output[0]);
      dup2(output[1], STDOUT_FILENO);
      close(output[1]);
    });
    close(input[0]);
    EXPECT_FALSE(result.killed);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(dir.Read("HOST.DAT"), c.hostDat);
  }
}

// nohup: a hang-up the caller ignored does not end the editing.
TEST(HostsetFaults, AnIgnoredHangUpStaysIgnored) {
  TempDir dir;
  dir.Write("HOST.DAT", SessionHostDat("25", "10"));
  int input[2];
  ASSERT_EQ(pipe(input), 0);
  int outputFd = -1;
  int output[2];
  ASSERT_EQ(pipe(output), 0);
  const PreparedExec hostset(kHostset, {}, {{"LC_ALL", "C.UTF-8"}});
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    dup2(input[0], STDIN_FILENO);
    dup2(output[1], STDOUT_FILENO);
    close(input[0]);
    close(input[1]);
    close(output[0]);
    close(output[1]);
    if (chdir(dir.Path().c_str()) != 0) _exit(125);
    signal(SIGHUP, SIG_IGN);
    hostset.Exec();
  }
  close(input[0]);
  close(output[1]);
  outputFd = output[0];
  ASSERT_TRUE(WaitForWaitWithHandler(child, "hostset", SIGTERM));  // waiting for its first key
  kill(child, SIGHUP);
  ASSERT_TRUE(WaitForSignalTaken(child, SIGHUP));  // the keys come after it
  const std::string keys = "\x1b[21~\r\r";  // f.10 and both closing days: saved
  sigset_t pipeSignal, previous;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  const ssize_t written = write(input[1], keys.data(), keys.size());
  const timespec none{0, 0};
  while (sigtimedwait(&pipeSignal, nullptr, &none) == SIGPIPE) {
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  close(input[1]);
  const ProgramResult result = FinishProgram(child, outputFd);
  EXPECT_EQ(written, static_cast<ssize_t>(keys.size()));
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(dir.Read("HOST.DAT"), RowLines(SessionHostDat("25", "10")) + "\r\n\r\n");
}

}  // namespace
