#include "hosttable/background_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(BackgroundWriter, BuffersArriveWholeAndInOrder) {
  char path[] = "/tmp/background_writer_test.XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  // Two buffers in turn, as a caller that fills one while the other is written.
  std::string buffers[2];
  std::string expected;
  {
    BackgroundWriter writer;
    for (int i = 0; i < 40; ++i) {
      std::string& buffer = buffers[i % 2];
      buffer.assign(100000 + static_cast<size_t>(i), static_cast<char>('a' + i % 26));
      expected += buffer;
      writer.Hand(fd, buffer.data(), buffer.size());
    }
    EXPECT_TRUE(writer.Finish());
  }
  close(fd);
  EXPECT_EQ(ReadFile(path), expected);
  unlink(path);
}

TEST(BackgroundWriter, AFailedWriteIsReportedWithItsReason) {
  int fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (fd < 0) GTEST_SKIP() << "no /dev/full";
  BackgroundWriter writer;
  std::string bytes(5000, 'x');
  writer.Hand(fd, bytes.data(), bytes.size());
  writer.Hand(fd, bytes.data(), bytes.size());
  errno = 0;
  EXPECT_FALSE(writer.Finish());
  EXPECT_EQ(errno, ENOSPC);
  close(fd);
}

pthread_t handledBy;
void RecordThread(int) { handledBy = pthread_self(); }

TEST(BackgroundWriter, SignalsStayWithTheCaller) {
  struct sigaction action {};
  action.sa_handler = RecordThread;
  struct sigaction previous {};
  ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);
  int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  BackgroundWriter writer;
  std::string bytes(1000, 'x');
  writer.Hand(fd, bytes.data(), bytes.size());  // the thread is running from here on
  // Blocked here, the signal can only go to the writer's thread, unless
  // that blocks it too and it waits for this one.
  sigset_t usr1, old;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &usr1, &old);
  handledBy = pthread_t{};
  kill(getpid(), SIGUSR1);
  usleep(50000);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  EXPECT_TRUE(pthread_equal(handledBy, pthread_self()));
  EXPECT_TRUE(writer.Finish());
  close(fd);
  sigaction(SIGUSR1, &previous, nullptr);
}

}  // namespace
