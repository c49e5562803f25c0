/*
 * Tries InputFile on different kinds of directory entry and with a signal that arrives between two
 * reads. The signal test runs in a forked child, where exit code 0 means success and another
 * number tells which step failed.
 */
#include "files/input_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "files/file_refusals.h"
#include "signals/interrupt.h"
#include "testing/test_directory.h"

namespace {

// The signal flags stay set for the whole process, so this runs in a
// child; its exit code.
int InChild(const std::function<int()>& body) {
  // Output still buffered would be copied into the child and could appear twice.
  std::fflush(nullptr);
  const pid_t child = fork();
  // _exit skips the exit handlers and static destructors, which belong to the parent's test run.
  if (child == 0) _exit(body());
  int status = 0;
  // A child ended by a signal gives -1, a value no exit code can have.
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A FIFO (with bytes waiting), a device, a directory and a socket are
// refused before a byte is read, directly or through a link.
TEST(InputFileTest, OnlyARegularFileOpens) {
  TestDirectory scratch("input_file_test");
  const std::string dir = scratch.Path();
  const std::string fifo = dir + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  // The reading end comes first and without blocking: a plain open of either end waits for the
  // other, and this single thread would hang.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  const int writer = open(fifo.c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(write(writer, "abc", 3), 3);
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s/socket", dir.c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(symlink("fifo", (dir + "/to-fifo").c_str()), 0);
  for (const std::string& path : {fifo, dir + "/to-fifo", std::string("/dev/zero"), dir, dir + "/socket"}) {
    SCOPED_TRACE(path);
    InputFile file;
    EXPECT_EQ(file.Open(path.c_str()).error, kNotRegularFile);
    EXPECT_FALSE(file.IsOpen());
  }
  char buffer[4];
  EXPECT_EQ(read(reader, buffer, sizeof buffer), 3) << "the FIFO's bytes are all still there";
  close(reader);
  close(writer);
  close(listener);
  InputFile missing;
  EXPECT_EQ(missing.Open((dir + "/missing").c_str()).error, ENOENT);
}

TEST(InputFileTest, APendingSignalStopsTheReading) {
  EXPECT_EQ(InChild([] {
              InstallSignalPolicy();
              InputFile regular;
              // The running program is a regular file far longer than the two reads of 16 bytes,
              // so its end cannot be what stops the second one.
              if (!regular.Open("/proc/self/exe").Ok()) return 10;
              char buffer[16];
              if (regular.Read(buffer, sizeof buffer) != 16) return 11;
              raise(SIGTERM);
              // Read looks for a pending signal before it touches the file, so it fails although
              // bytes are left.
              return regular.Read(buffer, sizeof buffer) == -1 && errno == EINTR ? 0 : 12;
            }),
            0);
}

}  // namespace
