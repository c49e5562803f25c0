#include "hosttable/durable_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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
  ASSERT_TRUE(file.Create(Path("A").c_str(), 0644));
  std::string big(200000, 'x');  // more than one buffer
  file.WriteLine("one%s\\");
  file.Write(big);
  file.Write(std::string_view("\0z", 2));
  ASSERT_TRUE(file.Finish());
  EXPECT_EQ(Read(Path("A")), "one%s\\\r\n" + big + std::string("\0z", 2));
}

TEST_F(DurableFileTest, ReplacesALeftoverAndNeverWritesThroughALink) {
  std::ofstream(Path("target")) << "keep";
  ASSERT_EQ(symlink(Path("target").c_str(), Path("A").c_str()), 0);
  DurableFile file;
  ASSERT_TRUE(file.Create(Path("A").c_str(), 0644));
  file.Write("new");
  ASSERT_TRUE(file.Finish());
  EXPECT_EQ(Read(Path("target")), "keep");
  EXPECT_EQ(Read(Path("A")), "new");
  struct stat st;
  ASSERT_EQ(lstat(Path("A").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST_F(DurableFileTest, AbandonRemovesTheFile) {
  DurableFile file;
  ASSERT_TRUE(file.Create(Path("A").c_str(), 0644));
  file.Write("partial");
  file.Abandon();
  EXPECT_FALSE(Exists(Path("A")));
}

TEST_F(DurableFileTest, CreateFailsInAMissingDirectory) {
  DurableFile file;
  EXPECT_FALSE(file.Create(Path("no/such/A").c_str(), 0644));
  EXPECT_FALSE(file.Finish());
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
    if (!file.Create(Path("A").c_str(), 0644)) _exit(2);
    file.Write(std::string(5000, 'x'));
    _exit(file.Finish() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

TEST_F(DurableFileTest, ReplaceFileMovesOverTheOld) {
  std::ofstream(Path("old")) << "old";
  std::ofstream(Path("new")) << "new";
  ASSERT_TRUE(ReplaceFile(Path("new").c_str(), Path("old").c_str()));
  EXPECT_EQ(Read(Path("old")), "new");
  EXPECT_FALSE(Exists(Path("new")));
  EXPECT_FALSE(ReplaceFile(Path("missing").c_str(), Path("old").c_str()));
  EXPECT_EQ(Read(Path("old")), "new");
}

}  // namespace
