// Runs of ratemark that meet in one directory, and the files a run must
// leave alone: one run at a time, a killed run's copy no obstacle, links
// only where they give no one more than they had, read-only logs kept.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/ratemark_fixtures.h"

namespace {

const std::string kRatemark = RATEMARK_BINARY;
const std::string kTelMessage = "ＡＣＣＥＳＳ．ＴＥＬが書き込めません！";
const std::string kLogMessage = "ＡＣＣＥＳＳ．ＬＯＧが読み込めません！";

std::string UnmatchedHostDat() { return HostDat({{"NOWHERE-NET", "180", "ＮＴＴ", ""}}, "20", ""); }

// The log as one undisturbed run leaves it.
std::string PricedOnce(const std::string& log) {
  TempDir dir;
  dir.Write("HOST.DAT", UnmatchedHostDat());
  dir.Write("ACCESS.LOG", log);
  EXPECT_EQ(RunProgram(kRatemark, {}, dir.Path()).exitCode, 0);
  return dir.Read("ACCESS.LOG");
}

ino_t InodeOf(const std::string& path) {
  struct stat status{};
  return lstat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

class RunsMeet : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("HOST.DAT", UnmatchedHostDat());
    dir.Write("ACCESS.LOG", log);
  }
  // The refusal a second run meets while the first holds the directory.
  void ExpectRefused(const ProgramResult& second) const {
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_EQ(second.output, "\n\n\n" + kTelMessage + "\n");
    EXPECT_EQ(second.errors,
              "ratemark: cannot create ACCESS.TEL in " + dir.Resolved() + ": another ratemark is running there\n");
  }
  const std::string log = LongLog(200000);
  TempDir dir;
};

// While one run holds the directory, another is refused at once and
// changes nothing; the first goes on to a whole log.
TEST_F(RunsMeet, ASecondRunIsRefusedWhileTheFirstRuns) {
  int outputFd = -1;
  StartGate gate;
  const pid_t first = StartGatedProgram(kRatemark, {}, dir.Path(), outputFd, gate);
  ASSERT_TRUE(StopMidRun(first, gate, dir));
  const ino_t copy = InodeOf(dir.File("ACCESS.TEL"));
  ExpectRefused(RunProgram(kRatemark, {}, dir.Path()));
  EXPECT_EQ(InodeOf(dir.File("ACCESS.TEL")), copy) << "the first run's copy is its own";
  EXPECT_TRUE(dir.Read("ACCESS.LOG") == log);
  kill(first, SIGCONT);
  EXPECT_EQ(FinishProgram(first, outputFd).exitCode, 0);
  EXPECT_TRUE(dir.Read("ACCESS.LOG") == PricedOnce(log));
  EXPECT_FALSE(dir.Exists("ACCESS.TEL"));
}

// A run killed with SIGKILL leaves its copy; the next run takes it for the
// leftover it is.
TEST_F(RunsMeet, AKilledRunsCopyIsALeftoverForTheNext) {
  int outputFd = -1;
  StartGate gate;
  const pid_t first = StartGatedProgram(kRatemark, {}, dir.Path(), outputFd, gate);
  ASSERT_TRUE(StopMidRun(first, gate, dir));
  kill(first, SIGKILL);
  EXPECT_TRUE(FinishProgram(first, outputFd).killed);
  ASSERT_TRUE(dir.Exists("ACCESS.TEL"));
  EXPECT_TRUE(dir.Read("ACCESS.LOG") == log);
  EXPECT_EQ(RunProgram(kRatemark, {}, dir.Path()).exitCode, 0);
  EXPECT_TRUE(dir.Read("ACCESS.LOG") == PricedOnce(log));
  EXPECT_FALSE(dir.Exists("ACCESS.TEL"));
}

// A run renames only the copy it made: a file another process put under
// the copy's name meanwhile is left, and so is the log.
TEST_F(RunsMeet, ACopyReplacedMeanwhileIsNotRenamed) {
  int outputFd = -1;
  StartGate gate;
  const pid_t run = StartGatedProgram(kRatemark, {}, dir.Path(), outputFd, gate);
  ASSERT_TRUE(StopMidRun(run, gate, dir));
  ASSERT_EQ(unlink(dir.File("ACCESS.TEL").c_str()), 0);
  dir.Write("ACCESS.TEL", "someone else's");
  kill(run, SIGCONT);
  const ProgramResult result = FinishProgram(run, outputFd);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.output.find(kTelMessage), std::string::npos);
  EXPECT_TRUE(dir.Read("ACCESS.LOG") == log);
  EXPECT_EQ(dir.Read("ACCESS.TEL"), "someone else's");
}

// Two runs started at the same instant, ten times: each prices the whole
// log or is refused for the other, and the log is always whole.
TEST_F(RunsMeet, TwoRunsAtTheSameInstantLoseNothing) {
  const std::string priced = PricedOnce(log);
  const std::string errors[2] = {dir.Path() + ".err0", dir.Path() + ".err1"};
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    dir.Write("ACCESS.LOG", log);
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t runs[2];
    int outputs[2];
    for (int i = 0; i < 2; ++i) {
      const std::string errorPath = errors[i];
      const int gate = go[0];
      const int opener = go[1];
      runs[i] = StartProgramWith(kRatemark, {}, dir.Path(), outputs[i], [errorPath, gate, opener] {
        const int fd = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        dup2(fd, STDERR_FILENO);
        close(opener);
        char byte;
        if (read(gate, &byte, 1) != 0) _exit(125);
      });
    }
    close(go[0]);
    close(go[1]);  // both go now
    int succeeded = 0;
    for (int i = 0; i < 2; ++i) {
      const ProgramResult result = FinishProgram(runs[i], outputs[i]);
      std::ifstream in(errors[i]);
      std::stringstream text;
      text << in.rdbuf();
      if (result.exitCode == 0) {
        ++succeeded;
        EXPECT_EQ(text.str(), "");
      } else {
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(text.str(), "ratemark: cannot create ACCESS.TEL in " + dir.Resolved() +
                                  ": another ratemark is running there\n");
      }
    }
    EXPECT_GE(succeeded, 1);
    ASSERT_TRUE(dir.Read("ACCESS.LOG") == priced);
    EXPECT_FALSE(dir.Exists("ACCESS.TEL"));
  }
  unlink(errors[0].c_str());
  unlink(errors[1].c_str());
}

// Without the owner's write bit a log is read-only, for root too: the run
// ends with the copy's message, and nothing is changed.
TEST_F(RunsMeet, AReadOnlyLogIsNotReplaced) {
  dir.Write("ACCESS.LOG", "abc\r\n");
  ASSERT_EQ(chmod(dir.File("ACCESS.LOG").c_str(), 0444), 0);
  const ProgramResult result = RunProgram(kRatemark, {}, dir.Path());
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.output, "\n\n\n" + kTelMessage + "\n");
  EXPECT_EQ(result.errors, "ratemark: cannot replace ACCESS.LOG in " + dir.Resolved() + ": the file is read-only\n");
  EXPECT_EQ(dir.Read("ACCESS.LOG"), "abc\r\n");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"ACCESS.LOG", "HOST.DAT"}));
}

// As root in a directory another user can write: a link that user planted
// leads only to that user's own files. A refused link changes nothing, and
// nothing in its target's directory is touched.
TEST_F(RunsMeet, RootFollowsAnotherUsersLinkOnlyToThatUsersFile) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a link away";
  constexpr uid_t kOther = 12345;
  ASSERT_EQ(mkdir(dir.File("elsewhere").c_str(), 0755), 0);
  dir.Write("elsewhere/passwd", "root:x:0:0::/root:/bin/sh\n");
  dir.Write("elsewhere/ACCESS.TEL", "not a leftover of any run\n");
  for (const char* name : {"ACCESS.LOG", "HOST.DAT"}) {
    SCOPED_TRACE(name);
    SetUp();
    ASSERT_EQ(unlink(dir.File(name).c_str()), 0);
    ASSERT_EQ(symlink("elsewhere/passwd", dir.File(name).c_str()), 0);
    ASSERT_EQ(lchown(dir.File(name).c_str(), kOther, kOther), 0);
    const ProgramResult result = RunProgram(kRatemark, {}, dir.Path());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.errors.find(std::string(": cannot read ") + name + " in " + dir.Resolved() +
                                 ": the link's owner does not own the file it leads to\n"),
              std::string::npos)
        << result.errors;
    EXPECT_EQ(dir.Read("elsewhere/passwd"), "root:x:0:0::/root:/bin/sh\n");
    EXPECT_EQ(dir.Read("elsewhere/ACCESS.TEL"), "not a leftover of any run\n");
    ASSERT_EQ(unlink(dir.File(name).c_str()), 0);
  }
  // The user's link to the user's own log is followed, and the log stays theirs.
  SetUp();
  dir.Write("elsewhere/ACCESS.LOG", "abc\r\n");
  ASSERT_EQ(chown(dir.File("elsewhere/ACCESS.LOG").c_str(), kOther, kOther), 0);
  ASSERT_EQ(unlink(dir.File("ACCESS.LOG").c_str()), 0);
  ASSERT_EQ(symlink("elsewhere/ACCESS.LOG", dir.File("ACCESS.LOG").c_str()), 0);
  ASSERT_EQ(lchown(dir.File("ACCESS.LOG").c_str(), kOther, kOther), 0);
  ASSERT_EQ(unlink(dir.File("elsewhere/ACCESS.TEL").c_str()), 0);
  EXPECT_EQ(RunProgram(kRatemark, {}, dir.Path()).exitCode, 0);
  EXPECT_EQ(dir.Read("elsewhere/ACCESS.LOG"), "abc" + kNoCharge + "\r\n");
  struct stat status{};
  ASSERT_EQ(stat(dir.File("elsewhere/ACCESS.LOG").c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, kOther);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"ACCESS.LOG", "HOST.DAT", "elsewhere"}));
}

}  // namespace
