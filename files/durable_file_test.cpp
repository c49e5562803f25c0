/*
 * Takes DurableFile through its life on real files, from Create over the writes and Finish to
 * Replace or Abandon, and looks at the disk afterwards. Failures are provoked by bad paths, a
 * directory without write permission and a file size limit, and the errno must come through
 * unchanged. What a test changes for the whole process is either put back, as the umask is, or
 * changed in a child whose exit status carries the answer, as with the size limit, the user and
 * the signal.
 */
#include "files/durable_file.h"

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

#include "signals/interrupt.h"
#include "testing/test_directory.h"

namespace {

class DurableFileTest : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return dir_ + "/" + name; }
  // Binary, so that CR LF and NUL bytes arrive as they are on disk. A file that cannot be opened
  // reads as empty, the same as an empty file, so absence is tested with Exists.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // access follows links, so a dangling link counts as absent.
  static bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }
  TestDirectory scratch_{"durable_file_test"};
  // Members are initialized in the order of their declaration: scratch_ must come first.
  std::string dir_ = scratch_.Path();
};

TEST_F(DurableFileTest, WritesBytesAndCrLfLineEnds) {
  DurableFile file;
  ASSERT_EQ(file.Create(Path("A").c_str(), 0644).error, 0);
  std::string big(200000, 'x');  // more than one buffer
  // The percent sign and the backslash must come out as they are: the text is copied, never used
  // as a format.
  file.WriteLine("one%s\\");
  file.Write(big);
  // The length is given because a view made from the bare literal would end at the NUL, before the
  // z.
  file.Write(std::string_view("\0z", 2));
  ASSERT_EQ(file.Finish().error, 0);
  EXPECT_EQ(Read(Path("A")), "one%s\\\r\n" + big + std::string("\0z", 2));
}

TEST_F(DurableFileTest, ReplacesALeftoverAndNeverWritesThroughALink) {
  std::ofstream(Path("target")) << "keep";
  ASSERT_EQ(symlink(Path("target").c_str(), Path("A").c_str()), 0);
  DurableFile file;
  ASSERT_EQ(file.Create(Path("A").c_str(), 0644).error, 0);
  file.Write("new");
  ASSERT_EQ(file.Finish().error, 0);
  EXPECT_EQ(Read(Path("target")), "keep");
  EXPECT_EQ(Read(Path("A")), "new");
  struct stat st;
  // lstat looks at the name itself; stat would report a regular file even if A were still the
  // link.
  ASSERT_EQ(lstat(Path("A").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST_F(DurableFileTest, AbandonRemovesTheFile) {
  DurableFile file;
  ASSERT_EQ(file.Create(Path("A").c_str(), 0644).error, 0);
  // These bytes are still in the buffer when Abandon comes, and it drops them without a flush. It
  // also clears the descriptor and the path, so the destructor has nothing left to do.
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
    // Write does nothing once a failure is kept, and Finish finds no open descriptor and gives
    // back the error of Create instead of EBADF.
    file.Write("lost");
    EXPECT_EQ(file.Finish().error, c.error) << c.what;  // the first failure sticks
  }
  EXPECT_EQ(Read(Path("file")), "x");
}

// EXPECT_EXIT runs its block in a child, so giving up root there does not touch the other tests.
// The errno comes back as the exit code, and 255 stands for a setuid that failed.
TEST_F(DurableFileTest, ADirectoryWithoutWritePermissionSaysSo) {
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
    if (!file.Create(Path("A").c_str(), 0644).Ok()) _exit(255);
    // The 5000 bytes fit in the 256 KiB buffer, so nothing is written yet. The flush in Finish is
    // the first to meet the limit of 1000 bytes.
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
  // A rename that fails leaves both names as they were, which the reads after each failure
  // confirm.
  EXPECT_EQ(ReplaceFile(Path("missing").c_str(), Path("old").c_str()).error, ENOENT);
  EXPECT_EQ(Read(Path("old")), "new");
  ASSERT_EQ(mkdir(Path("dir").c_str(), 0755), 0);
  std::ofstream(Path("dir/keep")) << "keep";
  EXPECT_EQ(ReplaceFile(Path("old").c_str(), Path("dir").c_str()).error, EISDIR);
  EXPECT_EQ(Read(Path("old")), "new");
}

TEST_F(DurableFileTest, TheDirectorySyncSaysWhyItFailed) {
  EXPECT_EQ(SyncDirectoryOf(Path("A").c_str()).error, 0);
  // Only the directory part is opened, here "missing/". The file A exists in neither call, and
  // that is no failure.
  EXPECT_EQ(SyncDirectoryOf(Path("missing/A").c_str()).error, ENOENT);
}

// The umask must not turn a log of 0666 into one of 0644, nor may a copy
// made by root leave the user a log they can no longer append to.
TEST_F(DurableFileTest, ACopyKeepsTheModeAndOwnerOfTheFileItReplaces) {
  struct Case {
    mode_t mode;
    uid_t owner;
    gid_t group;
  };
  const bool root = geteuid() == 0;
  // The third row gives the file to another owner and group, so it runs only as root.
  const Case cases[] = {{0666, geteuid(), getegid()}, {0600, geteuid(), getegid()}, {0604, 4321, 4322}};
  // With this umask a plain create of mode 0666 gives 0644, so the first row fails unless
  // KeepAttributes sets the mode again after the open.
  const mode_t umaskBefore = umask(022);
  for (const Case& c : cases) {
    if (c.owner != geteuid() && !root) continue;  // only root may give a file away
    SCOPED_TRACE(c.mode);
    std::ofstream(Path("ACCESS.LOG")) << "old";
    ASSERT_EQ(chmod(Path("ACCESS.LOG").c_str(), c.mode), 0);
    // Giving the file its present owner and group is allowed to an ordinary user, so the first two
    // rows need no root.
    ASSERT_EQ(chown(Path("ACCESS.LOG").c_str(), c.owner, c.group), 0);
    struct stat replaced{};
    ASSERT_EQ(stat(Path("ACCESS.LOG").c_str(), &replaced), 0);
    DurableFile file;
    ASSERT_TRUE(file.Create(Path("ACCESS.TEL").c_str(), replaced).Ok());
    file.Write("new");
    ASSERT_TRUE(file.Finish().Ok());
    ASSERT_TRUE(file.Replace(Path("ACCESS.LOG").c_str()).Ok());
    struct stat now{};
    ASSERT_EQ(stat(Path("ACCESS.LOG").c_str(), &now), 0);
    EXPECT_EQ(Read(Path("ACCESS.LOG")), "new");
    EXPECT_EQ(now.st_mode & 07777, c.mode);
    EXPECT_EQ(now.st_uid, c.owner);
    EXPECT_EQ(now.st_gid, c.group);
    EXPECT_FALSE(Exists(Path("ACCESS.TEL")));
  }
  umask(umaskBefore);
}

// A new file has no mode to keep: the umask decides, as for any new file.
TEST_F(DurableFileTest, ANewFileTakesTheUmask) {
  const mode_t umaskBefore = umask(027);
  DurableFile file;
  ASSERT_TRUE(file.Create(Path("HOST.DAT").c_str(), 0666).Ok());
  ASSERT_TRUE(file.Finish().Ok());
  umask(umaskBefore);
  struct stat now{};
  ASSERT_EQ(stat(Path("HOST.DAT").c_str(), &now), 0);
  // 0666 without the bits of 027 is 0640.
  EXPECT_EQ(now.st_mode & 0777, 0640u);
}

// Killed by a signal that ends it at once, the program leaves no copy;
// renamed into place, the copy is no longer the signal's to remove.
TEST_F(DurableFileTest, AnAbruptEndRemovesTheCopyButNotWhatItReplaced) {
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "after the rename" : "before the rename");
    std::ofstream(Path("HOST.DAT")) << "old";
    // The child gets a copy of any output still buffered, which could then be printed twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      InstallSignalPolicy();
      DurableFile file;
      if (!file.Create(Path("HOST.DAT.tmp").c_str(), 0644).Ok()) _exit(10);
      file.Write("new");
      if (!file.Finish().Ok()) _exit(11);
      // Replace takes the name off the list for removal once the rename is done. In the round
      // without it, the signal finds HOST.DAT.tmp still registered.
      if (replaced && !file.Replace(Path("HOST.DAT").c_str()).Ok()) _exit(12);
      raise(SIGQUIT);
      _exit(13);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // An exit code of 10 to 13 means a step failed or the signal did not end the child, and this
    // check then fails.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGQUIT);
    EXPECT_FALSE(Exists(Path("HOST.DAT.tmp")));
    EXPECT_EQ(Read(Path("HOST.DAT")), replaced ? "new" : "old");
  }
}

}  // namespace
