/*
 * Checks FindReplaceTarget against real links, FIFOs and directories made in a scratch directory,
 * first by what a link leads to and then, as root only, by who owns the link and the file.
 */
#include "files/replace_target.h"
#include "testing/test_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

#include "files/file_refusals.h"

namespace {

TEST(ReplaceTarget, ALinkLeadsToTheRegularFileItNames) {
  const TestDirectory scratch("replace_target_test");
  // Targets of links come back resolved by realpath, so the expected paths must start from a
  // scratch path that has no links in it either.
  char* real = realpath(scratch.Path().c_str(), nullptr);
  ASSERT_NE(real, nullptr);
  const std::string dir = real;
  std::free(real);
  ASSERT_EQ(mkdir((dir + "/zqt").c_str(), 0755), 0);
  std::ofstream(dir + "/zqt/ACCESS.LOG") << "calls";
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0644), 0);
  // `to` is stored as given: a relative one is resolved from the link's own directory, not from
  // the working directory.
  const auto link = [&](const std::string& to, const std::string& name) {
    ASSERT_EQ(symlink(to.c_str(), (dir + "/" + name).c_str()), 0);
  };
  link("zqt/ACCESS.LOG", "log");
  link("log", "chain");
  link("zqt", "to-directory");
  link("fifo", "to-fifo");
  link("/dev/null", "to-device");
  link("zqt/missing", "dangling");

  struct Case {
    std::string name;
    int error;
    std::string path, directory;
  };
  const Case cases[] = {
      {"zqt/ACCESS.LOG", 0, dir + "/zqt/ACCESS.LOG", dir + "/zqt/"},
      {"log", 0, dir + "/zqt/ACCESS.LOG", dir + "/zqt/"},
      {"chain", 0, dir + "/zqt/ACCESS.LOG", dir + "/zqt/"},
      {"not-there-yet", 0, dir + "/not-there-yet", dir + "/"},
      {"fifo", 0, dir + "/fifo", dir + "/"},  // no link: its own target
      {"to-directory", kNotRegularFile, "", ""},
      {"to-fifo", kNotRegularFile, "", ""},
      {"to-device", kNotRegularFile, "", ""},
      {"dangling", ENOENT, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReplaceTarget target;
    const FileResult found = FindReplaceTarget((dir + "/" + c.name).c_str(), target);
    EXPECT_EQ(found.error, c.error);
    if (c.error != 0) continue;
    EXPECT_EQ(target.path, c.path);
    EXPECT_EQ(target.directory, c.directory);
  }
  ReplaceTarget here;
  // A bare name has no slash, so the directory comes back empty. No such file has to exist, since
  // an absent name is its own target.
  ASSERT_TRUE(FindReplaceTarget("ACCESS.LOG", here).Ok());
  EXPECT_EQ(here.path, "ACCESS.LOG");
  EXPECT_EQ(here.directory, "");
}

// As root, a link another user planted leads nowhere unless that user owns
// what it leads to; a link of the process's own user is always followed.
TEST(ReplaceTarget, ALinkOfAnotherUserIsFollowedOnlyToThatUsersFile) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a link away";
  constexpr uid_t kOther = 12345;
  TestDirectory scratch("replace_target_test");
  const std::string dir = scratch.Path();
  std::ofstream(dir + "/roots") << "root's";
  std::ofstream(dir + "/theirs") << "theirs";
  ASSERT_EQ(chown((dir + "/theirs").c_str(), kOther, kOther), 0);
  struct Case {
    const char* to;
    uid_t linkOwner;
    int error;
  };
  // Only "roots" by 12345 is refused: the link's owner is neither root, who runs the test, nor the
  // owner of the file. "theirs" by 12345 passes because link and file share an owner, and the
  // links of uid 0 pass as the process's own.
  for (const Case& c : {Case{"roots", kOther, kUntrustedLink}, Case{"theirs", kOther, 0}, Case{"theirs", 0, 0},
                        Case{"roots", 0, 0}}) {
    SCOPED_TRACE(std::string(c.to) + " by " + std::to_string(c.linkOwner));
    const std::string link = dir + "/link";
    // symlink fails with EEXIST on a taken name, so the link of the round before goes first; in
    // the first round there is none and the failure does not matter.
    unlink(link.c_str());
    ASSERT_EQ(symlink(c.to, link.c_str()), 0);
    // lchown changes the link itself, where chown would give away the file it leads to.
    ASSERT_EQ(lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
    ReplaceTarget target;
    EXPECT_EQ(FindReplaceTarget(link.c_str(), target).error, c.error);
  }
  // A chain is as trusted as its least trusted link.
  ASSERT_EQ(symlink("link", (dir + "/chain").c_str()), 0);
  // "chain" stays root's own and would pass alone; the refusal has to come from the second step,
  // "link", now remade as the other user's link to root's file.
  unlink((dir + "/link").c_str());
  ASSERT_EQ(symlink("roots", (dir + "/link").c_str()), 0);
  ASSERT_EQ(lchown((dir + "/link").c_str(), kOther, kOther), 0);
  ReplaceTarget target;
  EXPECT_EQ(FindReplaceTarget((dir + "/chain").c_str(), target).error, kUntrustedLink);
}

}  // namespace
