#include "files/replace_target.h"
#include "testing/test_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

TEST(ReplaceTarget, ALinkLeadsToTheRegularFileItNames) {
  const TestDirectory scratch("replace_target_test");
  char* real = realpath(scratch.Path().c_str(), nullptr);
  ASSERT_NE(real, nullptr);
  const std::string dir = real;
  std::free(real);
  ASSERT_EQ(mkdir((dir + "/zqt").c_str(), 0755), 0);
  std::ofstream(dir + "/zqt/ACCESS.LOG") << "calls";
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0644), 0);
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
      {"to-directory", EISDIR, "", ""},
      {"to-fifo", EINVAL, "", ""},
      {"to-device", EINVAL, "", ""},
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
  ASSERT_TRUE(FindReplaceTarget("ACCESS.LOG", here).Ok());
  EXPECT_EQ(here.path, "ACCESS.LOG");
  EXPECT_EQ(here.directory, "");
}

}  // namespace
