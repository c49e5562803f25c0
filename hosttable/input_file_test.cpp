#include "hosttable/input_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

#include "signals/interrupt.h"

namespace {

class InputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/input_file_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    fifo = dir + "/HOST.DAT";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  }
  void TearDown() override {
    unlink(fifo.c_str());
    rmdir(dir.c_str());
  }
  std::string dir, fifo;
};

// A FIFO opened before any writer comes: the open returns at once, and the
// read waits for the writer's bytes instead of taking "no writer" as the end.
TEST_F(InputFileTest, AFifoIsReadAsTheWriterSendsIt) {
  InputFile file;
  ASSERT_TRUE(file.Open(fifo.c_str()).Ok());
  char buffer[16];
  EXPECT_EQ(file.Read(buffer, sizeof buffer, false), 0) << "nothing yet, and no wait";
  std::thread writer([this] {
    usleep(100 * 1000);
    const int fd = open(fifo.c_str(), O_WRONLY);
    if (fd < 0) return;
    if (write(fd, "abc", 3) != 3) return;
    close(fd);
  });
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 3);
  EXPECT_EQ(std::string(buffer, 3), "abc");
  writer.join();
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 0) << "the writer has gone: the end";
}

// The flag stays set for the whole process, so this runs in a child.
TEST_F(InputFileTest, AWaitThatNoWriterEndsEndsOnASignal) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    InstallSignalPolicy();
    InputFile file;
    if (!file.Open(fifo.c_str()).Ok()) _exit(10);
    const pthread_t reader = pthread_self();
    std::thread interrupter([reader] {
      usleep(100 * 1000);
      pthread_kill(reader, SIGTERM);
    });
    char buffer[16];
    const ssize_t got = file.Read(buffer, sizeof buffer);
    const int error = errno;
    interrupter.join();
    if (got != -1 || error != EINTR) _exit(11);
    // Pending now: a regular file is not read either.
    InputFile regular;
    if (!regular.Open("/proc/self/exe").Ok()) _exit(12);
    _exit(regular.Read(buffer, sizeof buffer) == -1 && errno == EINTR ? 0 : 13);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
