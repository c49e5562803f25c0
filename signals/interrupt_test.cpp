#include "signals/interrupt.h"
#include "testing/test_directory.h"
#include "testing/blocked_wait.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

namespace {

// What ends the process runs in a child of its own; the child's wait
// status. (That ignored signals stay ignored is seen end to end: the policy
// is installed once per process.)
int InChild(const std::function<void()>& body) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    body();
    _exit(0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

TEST(SignalPolicy, SignalsAreRecordedNotFatal) {
  InstallSignalPolicy();
  for (int number : {SIGINT, SIGTERM, SIGHUP}) {
    ASSERT_EQ(raise(number), 0);
    EXPECT_EQ(PendingSignal(), number);  // and the test process is still here
  }
}

// Without SA_RESTART a blocked read returns, so the program gets to poll.
TEST(SignalPolicy, BlockedReadReturnsWhenASignalArrives) {
  InstallSignalPolicy();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pthread_t reader = pthread_self();
  const pid_t readerId = ThisThreadId();
  std::thread interrupter([reader, readerId] {
    // A signal taken before the read would leave it blocked for good.
    if (WaitUntilBlockedInWait(readerId)) pthread_kill(reader, SIGTERM);
  });
  char byte;
  const ssize_t got = read(fds[0], &byte, 1);
  const int error = errno;
  interrupter.join();
  close(fds[0]);
  close(fds[1]);
  EXPECT_EQ(got, -1);
  EXPECT_EQ(error, EINTR);
  EXPECT_EQ(PendingSignal(), SIGTERM);
}

int cleanUpPipe = -1;
void WriteMark() {
  if (write(cleanUpPipe, "C", 1) != 1) return;
}

TEST(SignalPolicy, AnAbruptEndCleansUpThenDiesOfTheSignalItself) {
  for (int number : {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU}) {
    SCOPED_TRACE(number);
    const TestDirectory scratch("signal_policy");
    const std::string temporary = scratch.File("ACCESS.TEL");
    std::FILE* file = std::fopen(temporary.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    int marks[2];
    ASSERT_EQ(pipe(marks), 0);
    const int status = InChild([&] {
      InstallSignalPolicy();
      cleanUpPipe = marks[1];
      AtAbruptEnd(WriteMark);
      RemoveOnAbruptEnd(temporary.c_str());
      raise(number);
      _exit(0);  // not reached
    });
    close(marks[1]);
    char mark = 0;
    EXPECT_EQ(read(marks[0], &mark, 1), 1);
    close(marks[0]);
    EXPECT_EQ(mark, 'C');
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), number);
    EXPECT_NE(access(temporary.c_str(), F_OK), 0) << "the temporary file is removed";
  }
}

TEST(SignalPolicy, AFileNoLongerTemporaryIsLeftAlone) {
  const TestDirectory scratch("signal_policy");
  const std::string kept = scratch.File("HOST.DAT");
  std::FILE* file = std::fopen(kept.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  const int status = InChild([&] {
    InstallSignalPolicy();
    RemoveOnAbruptEnd(kept.c_str());
    RemoveOnAbruptEnd(nullptr);  // renamed into place meanwhile
    raise(SIGQUIT);
  });
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(access(kept.c_str(), F_OK), 0);
}

// A write that fails is a write error with its errno, not a death.
TEST(SignalPolicy, AClosedPipeAndAFileTooLargeAreWriteErrors) {
  const int status = InChild([] {
    InstallSignalPolicy();
    int fds[2];
    if (pipe(fds) != 0) _exit(10);
    close(fds[0]);
    if (write(fds[1], "x", 1) != -1 || errno != EPIPE) _exit(11);
    struct rlimit limit = {0, 0};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(12);
    std::FILE* file = std::tmpfile();
    if (file == nullptr) _exit(13);
    if (write(fileno(file), "x", 1) != -1 || errno != EFBIG) _exit(14);
    _exit(0);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
