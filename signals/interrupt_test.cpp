#include "signals/interrupt.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <thread>

namespace {

TEST(Interrupt, SignalsAreRecordedNotFatal) {
  InstallInterruptHandlers();
  for (int number : {SIGINT, SIGTERM, SIGHUP}) {
    ASSERT_EQ(raise(number), 0);
    EXPECT_EQ(PendingSignal(), number);  // and the test process is still here
  }
}

// Without SA_RESTART a blocked read returns, so the program gets to poll.
TEST(Interrupt, BlockedReadReturnsWhenASignalArrives) {
  InstallInterruptHandlers();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pthread_t reader = pthread_self();
  std::thread interrupter([reader] {
    usleep(100 * 1000);
    pthread_kill(reader, SIGTERM);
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

}  // namespace
