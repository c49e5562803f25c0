#include "editor/host_paths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HostPathsTest, TheArgumentsDirectoryHoldsTheFiles) {
  struct Case {
    const char* argument;
    const char* path;
  };
  const Case cases[] = {
      {"", "HOST.DAT"},                          // no argument: the current directory
      {"ZQT\\", "ZQT/HOST.DAT"},                 // a directory with a trailing backslash
      {"ZQT/", "ZQT/HOST.DAT"},
      {"ZQT\\LOG\\ACCESS.LOG", "ZQT/LOG/HOST.DAT"},  // a file: its directory counts
      {"/home/user/zqt/ACCESS.LOG", "/home/user/zqt/HOST.DAT"},
      {"ZQT", "HOST.DAT"},                       // no slash: a file name in the current directory
      {"ZQT\\LOG", "ZQT/HOST.DAT"},              // the last component is a file name
      {"A:", "HOST.DAT"},                        // a drive means nothing here
      {"b:ZQT\\", "ZQT/HOST.DAT"},
      {"C:\\ZQT\\", "/ZQT/HOST.DAT"},
      {"1:ZQT/", "1:ZQT/HOST.DAT"},              // not a drive letter
      {"/", "/HOST.DAT"},
      {"a\\b/c\\", "a/b/c/HOST.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    char path[PATH_MAX];
    ASSERT_TRUE(BuildHostPath(c.argument, "HOST.DAT", path));
    EXPECT_STREQ(path, c.path);
  }
}

TEST(HostPathsTest, OnlyTheSystemsLimitBoundsThePath) {
  char path[PATH_MAX];
  const std::string longest(PATH_MAX - 1 - 12, 'd');  // with "/ZQT_AUTO.IDX" one byte too many
  ASSERT_TRUE(BuildHostPath(longest.substr(1) + "/", "ZQT_AUTO.IDX", path));
  EXPECT_EQ(std::string(path), longest.substr(1) + "/ZQT_AUTO.IDX");
  EXPECT_FALSE(BuildHostPath(longest + "/", "ZQT_AUTO.IDX", path));
  // A long file name in the argument does not count: only its directory does.
  EXPECT_TRUE(BuildHostPath("zqt/" + std::string(3 * PATH_MAX, 'f'), "HOST.DAT", path));
  EXPECT_STREQ(path, "zqt/HOST.DAT");
}

}  // namespace
