#include "files/input_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "signals/interrupt.h"
#include "signals/stop_signals.h"
#include "testing/test_directory.h"
#include "testing/blocked_wait.h"

namespace {

class InputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fifo = dir + "/HOST.DAT";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  }
  TestDirectory scratch{"input_file_test"};
  std::string dir = scratch.Path(), fifo;
};

// Writes "abc" into the FIFO once the calling thread waits.
std::thread WriteWhenWaiting(const std::string& fifo) {
  const pid_t reader = ThisThreadId();
  return std::thread([fifo, reader] {
    if (!WaitUntilBlockedInWait(reader)) return;
    const int fd = open(fifo.c_str(), O_WRONLY);
    if (fd < 0) return;
    if (write(fd, "abc", 3) != 3) return;
    close(fd);
  });
}

// Sends the signal to the calling thread once it waits.
std::thread SignalWhenWaiting(int number) {
  const pthread_t reader = pthread_self();
  const pid_t readerId = ThisThreadId();
  return std::thread([reader, readerId, number] {
    if (WaitUntilBlockedInWait(readerId)) pthread_kill(reader, number);
  });
}

// The signal flags stay set for the whole process, so these run in a
// child; its exit code.
int InChild(const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A FIFO opened before any writer comes: the open returns at once, and the
// read waits for the writer's bytes instead of taking "no writer" as the end.
TEST_F(InputFileTest, AFifoIsReadAsTheWriterSendsIt) {
  InputFile file;
  ASSERT_TRUE(file.Open(fifo.c_str()).Ok());
  char buffer[16];
  EXPECT_EQ(file.Read(buffer, sizeof buffer, InputFile::Wait::No), 0) << "nothing yet, and no wait";
  std::thread writer = WriteWhenWaiting(fifo);
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 3);
  EXPECT_EQ(std::string(buffer, 3), "abc");
  writer.join();
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 0) << "the writer has gone: the end";
}

TEST_F(InputFileTest, AWaitThatNoWriterEndsEndsOnASignal) {
  EXPECT_EQ(InChild([this] {
              InstallSignalPolicy();
              InputFile file;
              if (!file.Open(fifo.c_str()).Ok()) return 10;
              std::thread interrupter = SignalWhenWaiting(SIGTERM);
              char buffer[16];
              const ssize_t got = file.Read(buffer, sizeof buffer);
              const int error = errno;
              interrupter.join();
              if (got != -1 || error != EINTR) return 11;
              // Pending now: a regular file is not read either.
              InputFile regular;
              if (!regular.Open("/proc/self/exe").Ok()) return 12;
              return regular.Read(buffer, sizeof buffer) == -1 && errno == EINTR ? 0 : 13;
            }),
            0);
}

// Only a caller that attends to stops has its wait ended by one; any
// other waits on for its bytes, the stop still to be taken.
TEST_F(InputFileTest, AStopEndsOnlyTheWaitThatAsksForIt) {
  EXPECT_EQ(InChild([this] {
              InstallStopHandlers();
              InputFile file;
              if (!file.Open(fifo.c_str()).Ok()) return 10;
              std::thread stopper = SignalWhenWaiting(SIGTSTP);
              char buffer[16];
              const ssize_t got = file.Read(buffer, sizeof buffer, InputFile::Wait::ForBytesOrStop);
              const int error = errno;
              stopper.join();
              if (got != -1 || error != EINTR) return 11;
              if (PendingSignal() != 0) return 12;
              std::thread writer = WriteWhenWaiting(fifo);
              const ssize_t bytes = file.Read(buffer, sizeof buffer, InputFile::Wait::ForBytes);
              writer.join();
              if (bytes != 3) return 13;
              return TakeStopRequest() ? 0 : 14;
            }),
            0);
}

}  // namespace
