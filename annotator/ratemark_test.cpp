/*
 * Runs ratemark as a whole in a scratch directory and checks its return value and the failure line
 * it queues. A case puts files or directories in place, Run calls RunRatemark on a fresh run, and
 * Reported takes what was queued. The failure cases move from the host table to the log and then
 * to the copy, with what comes earlier left in order.
 */
#include "annotator/ratemark.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "program/failure_report.h"
#include "testing/test_directory.h"

namespace {

// Runs in a directory of its own, as ratemark runs in the log's directory.
class RatemarkFailureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char here[PATH_MAX];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    dir_ = here;  // as the run sees it
  }
  // The temporary stream closes at the end of the statement, so the file is complete on return;
  // empty bytes still create an empty file.
  static void Write(const char* name, const std::string& bytes) { std::ofstream(name, std::ios::binary) << bytes; }
  int Run() {
    run_ = std::make_unique<RatemarkRun>();
    // Bytes of 0x7F leave no field zero by luck: RunRatemark has to set what it relies on.
    std::memset(static_cast<void*>(run_.get()), 0x7F, sizeof *run_);
    static char program[] = "ratemark";
    char* argv[] = {program, nullptr};
    return RunRatemark(*run_, 1, argv);
  }
  // The line queued for standard error, with the directory shown as "DIR".
  std::string Reported() const {
    std::string lines = TakeFailureReports();
    // The search restarts at the front each time and ends because "DIR" cannot contain an absolute
    // path.
    for (size_t at; (at = lines.find(dir_)) != std::string::npos;) lines.replace(at, dir_.size(), "DIR");
    return lines;
  }

  // Declared first, so it is made before the other members and outlives them.
  TestDirectory scratch_{"ratemark_test", TestDirectory::kEnter};
  std::string dir_;
  std::unique_ptr<RatemarkRun> run_;
};

// The program's name is set only by its main: the lines start with ":".
TEST_F(RatemarkFailureTest, EachFailureQueuesItsFileAndWhy) {
  const struct {
    const char* what;
    void (*make)();
    const char* line;
  } cases[] = {
      {"no HOST.DAT", [] {}, ": cannot read HOST.DAT in DIR: No such file or directory\n"},
      {"HOST.DAT a directory", [] { mkdir("host.dat", 0755); }, ": cannot read host.dat in DIR: not a regular file\n"},
      {"two host tables",
       [] {
         // Needs a file system that keeps names differing only in case apart. The report lists
         // them in byte order, capitals first, not in the order made here.
         Write("host.dat", "");
         Write("Host.Dat", "");
       },
       ": cannot read HOST.DAT in DIR: more than one name matches it when case is ignored: Host.Dat, host.dat\n"},
      {"no ACCESS.LOG", [] { Write("HOST.DAT", ""); }, ": cannot read ACCESS.LOG in DIR: No such file or directory\n"},
      {"ACCESS.LOG a directory",
       [] {
         Write("HOST.DAT", "");
         mkdir("ACCESS.LOG", 0755);
       },
       ": cannot read ACCESS.LOG in DIR: not a regular file\n"},
      {"two logs",
       [] {
         Write("HOST.DAT", "");
         Write("access.log", "");
         Write("ACCESS.log", "");
       },
       ": cannot read ACCESS.LOG in DIR: more than one name matches it when case is ignored: ACCESS.log, "
       "access.log\n"},
      {"the copy's name in the way",
       [] {
         // The copy takes its case from the log: Access.Log gives Access.Tel, which a directory
         // blocks.
         Write("HOST.DAT", "");
         Write("Access.Log", "");
         mkdir("Access.Tel", 0755);
       },
       ": cannot write Access.Tel in DIR: Is a directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the last case's entries, which would otherwise decide this case's failure.
    ASSERT_EQ(std::system("rm -rf ./*"), 0);
    c.make();
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(Reported(), c.line);
  }
}

TEST_F(RatemarkFailureTest, ACompleteRunReportsNothing) {
  Write("HOST.DAT", "");
  Write("ACCESS.LOG", "");
  TakeFailureReports();
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Reported(), "");
}

}  // namespace
