/*
 * Runs DurableFile, ReplaceFile and SyncDirectoryOf against a real directory and checks both the
 * bytes left on disk and the errno values returned. Each test gets its own temporary directory
 * from the fixture and builds its paths with Path. Tests that need a process-wide change, such as
 * another user or a file size limit, make it in a child process and hand the errno back as the
 * exit code.
 */
#include "hosttable/durable_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

class DurableFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/durable_file_test.XXXXXX";
    // mkdtemp writes the chosen name into the array, so dir_ can be set only after it.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }
  std::string Path(const char* name) const { return dir_ + "/" + name; }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }
  std::string dir_;
};

TEST_F(DurableFileTest, WritesBytesAndCrLfLineEnds) {
  DurableFile file;
  ASSERT_EQ(file.Create(Path("A").c_str(), 0644).error, 0);
  // 200000 bytes against a 65536-byte buffer make Write flush in the middle of the data, so the
  // comparison below also covers the joins between flushes.
  std::string big(200000, 'x');  // more than one buffer
  file.WriteLine("one%s\\");
  file.Write(big);
  // The explicit length keeps the zero byte; a plain literal would end before it and write
  // nothing.
  file.Write(std::string_view("\0z", 2));
  ASSERT_EQ(file.Finish().error, 0);
  EXPECT_EQ(Read(Path("A")), "one%s\\\r\n" + big + std::string("\0z", 2));
}

TEST_F(DurableFileTest, ReplacesALeftoverAndNeverWritesThroughALink) {
  std::ofstream(Path("target")) << "keep";
  // The leftover is a link to a file with content. If Create opened through it, "keep" would be
  // overwritten; the lstat below confirms that the link itself gave way to a regular file.
  ASSERT_EQ(symlink(Path("target").c_str(), Path("A").c_str()), 0);
  DurableFile file;
  ASSERT_EQ(file.Create(Path("A").c_str(), 0644).error, 0);
  file.Write("new");
  ASSERT_EQ(file.Finish().error, 0);
  EXPECT_EQ(Read(Path("target")), "keep");
  EXPECT_EQ(Read(Path("A")), "new");
  struct stat st;
  ASSERT_EQ(lstat(Path("A").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST_F(DurableFileTest, AbandonRemovesTheFile) {
  DurableFile file;
  ASSERT_EQ(file.Create(Path("A").c_str(), 0644).error, 0);
  file.Write("partial");
  file.Abandon();
  EXPECT_FALSE(Exists(Path("A")));
}

TEST_F(DurableFileTest, AFailedCreateSaysWhy) {
  std::ofstream(Path("file")) << "x";
  ASSERT_EQ(mkdir(Path("dir").c_str(), 0755), 0);
  const struct {
    const char* what;
    std::string path;
    int error;
  } cases[] = {
      {"in a missing directory", Path("no/such/A"), ENOENT},
      {"through a file", Path("file/A"), ENOTDIR},
      {"a directory in the way", Path("dir"), EISDIR},
  };
  for (const auto& c : cases) {
    DurableFile file;
    EXPECT_EQ(file.Create(c.path.c_str(), 0644).error, c.error) << c.what;
    EXPECT_EQ(file.Result().error, c.error) << c.what;
    // No descriptor is open here, so this must neither crash nor replace the error that Create
    // recorded.
    file.Write("lost");
    EXPECT_EQ(file.Finish().error, c.error) << c.what;  // the first failure sticks
  }
  EXPECT_EQ(Read(Path("file")), "x");
}

TEST_F(DurableFileTest, ADirectoryWithoutWritePermissionSaysSo) {
  // Removing the name needs write permission on the directory only if the name exists, so the
  // unlink in Create reports ENOENT and it is open that fails with EACCES.
  ASSERT_EQ(chmod(dir_.c_str(), 0555), 0);
  // The superuser writes everywhere: the create runs as nobody then.
  EXPECT_EXIT(
      {
        if (geteuid() == 0 && setuid(65534) != 0) _exit(255);
        DurableFile file;
        _exit(file.Create(Path("A").c_str(), 0644).error);
      },
      ::testing::ExitedWithCode(EACCES), "");
  EXPECT_FALSE(Exists(Path("A")));
}

TEST_F(DurableFileTest, AFailedWriteIsReportedByFinish) {
  // A file size limit makes the flush fail with EFBIG (SIGXFSZ ignored);
  // done in a child so the limit does not stay with the test process.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    DurableFile file;
    // 255 marks a failed setup, which the parent can tell from the expected errno.
    if (!file.Create(Path("A").c_str(), 0644).Ok()) _exit(255);
    // 5000 bytes fit the buffer, so nothing reaches the disk yet. The flush in Finish gets 1000
    // bytes written, and the attempt at the other 4000 fails.
    file.Write(std::string(5000, 'x'));
    _exit(file.Finish().error);  // the reason as the exit code
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), EFBIG);
}

TEST_F(DurableFileTest, ReplaceFileMovesOverTheOld) {
  std::ofstream(Path("old")) << "old";
  std::ofstream(Path("new")) << "new";
  ASSERT_EQ(ReplaceFile(Path("new").c_str(), Path("old").c_str()).error, 0);
  EXPECT_EQ(Read(Path("old")), "new");
  EXPECT_FALSE(Exists(Path("new")));
  EXPECT_EQ(ReplaceFile(Path("missing").c_str(), Path("old").c_str()).error, ENOENT);
  EXPECT_EQ(Read(Path("old")), "new");
  ASSERT_EQ(mkdir(Path("dir").c_str(), 0755), 0);
  std::ofstream(Path("dir/keep")) << "keep";
  // A file cannot be renamed over a directory, and the source must survive the refusal.
  EXPECT_EQ(ReplaceFile(Path("old").c_str(), Path("dir").c_str()).error, EISDIR);
  EXPECT_EQ(Read(Path("old")), "new");
}

TEST_F(DurableFileTest, TheDirectorySyncSaysWhyItFailed) {
  // "A" does not exist: only the directory part of the path is opened, so the sync still succeeds.
  EXPECT_EQ(SyncDirectoryOf(Path("A").c_str()).error, 0);
  EXPECT_EQ(SyncDirectoryOf(Path("missing/A").c_str()).error, ENOENT);
}

}  // namespace
