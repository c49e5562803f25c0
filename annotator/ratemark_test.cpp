#include "annotator/ratemark.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {

// Runs in a directory of its own, as ratemark runs in the log's directory.
class RatemarkFailureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/ratemark_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    ASSERT_NE(getcwd(oldDirectory_, sizeof oldDirectory_), nullptr);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    ASSERT_EQ(chdir(oldDirectory_), 0);
    ASSERT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0);
  }
  static void Write(const char* name, const std::string& bytes) { std::ofstream(name, std::ios::binary) << bytes; }
  int Run() {
    run_ = std::make_unique<RatemarkRun>();
    std::memset(static_cast<void*>(run_.get()), 0x7F, sizeof *run_);
    static char program[] = "ratemark";
    char* argv[] = {program, nullptr};
    return RunRatemark(*run_, 1, argv);
  }
  std::string FailedFile() const { return run_->failedFile ? run_->failedFile : "(none)"; }

  std::string dir_;
  char oldDirectory_[PATH_MAX];
  std::unique_ptr<RatemarkRun> run_;
};

TEST_F(RatemarkFailureTest, TheRunKeepsTheFileThatFailedAndWhy) {
  const struct {
    const char* what;
    void (*make)();
    const char* file;
    int error;
  } cases[] = {
      {"no HOST.DAT", [] {}, "HOST.DAT", ENOENT},
      {"HOST.DAT a directory", [] { mkdir("HOST.DAT", 0755); }, "HOST.DAT", EISDIR},
      {"no ACCESS.LOG", [] { Write("HOST.DAT", ""); }, "ACCESS.LOG", ENOENT},
      {"ACCESS.LOG a directory",
       [] {
         Write("HOST.DAT", "");
         mkdir("ACCESS.LOG", 0755);
       },
       "ACCESS.LOG", EISDIR},
      {"ACCESS.TEL a directory in the way",
       [] {
         Write("HOST.DAT", "");
         Write("ACCESS.LOG", "");
         mkdir("ACCESS.TEL", 0755);
       },
       "ACCESS.TEL", EISDIR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(std::system("rm -rf ./*"), 0);
    c.make();
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(FailedFile(), c.file);
    EXPECT_EQ(run_->failedError, c.error);
  }
}

TEST_F(RatemarkFailureTest, ACompleteRunNamesNoFailure) {
  Write("HOST.DAT", "");
  Write("ACCESS.LOG", "");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(FailedFile(), "(none)");
  EXPECT_EQ(run_->failedError, 0);
}

}  // namespace
