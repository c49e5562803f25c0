#include "editor/run_editor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "console/console.h"
#include "editor/test_screen_map.h"

namespace {

class RunEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/run_editor_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { ASSERT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0); }
  void Run(const std::string& argument) {
    static char program[] = "hostset";
    std::string copy = argument;
    char* argv[] = {program, copy.data(), nullptr};
    RunEditor(editor, 2, argv);
  }
  std::string dir;
  EditorState editor{};
};

TEST_F(RunEditorTest, StartsOnRowZeroWithTheCursorOnTheCarrierField) {
  EXPECT_EXIT(
      {
        CheckScreenAtExit(EditorScreenMap({{4, 2, 7, "0"}, {4, 35, 2, "秒"}, {4, 42, 7, "ＮＴＴ"}, {4, 60, 6, "秒"}}));
        Run(dir + "/");  // the input ends at the first key
      },
      ::testing::ExitedWithCode(1), "screen differences: \\[\\] at 4,42 shown");
}

// Nothing is drawn and nothing written when the table cannot be read.
TEST_F(RunEditorTest, AnUnreadableHostDatEndsTheRunAtOnce) {
  ASSERT_EQ(mkdir((dir + "/HOST.DAT").c_str(), 0755), 0);
  EXPECT_EXIT(
      {
        CheckScreenAtExit({});
        Run(dir + "/");
      },
      ::testing::ExitedWithCode(1),
      "hostset: HOST.DAT is there but cannot be read, so nothing is changed: /tmp/run_editor_test.*/HOST.DAT\n"
      "screen differences: \\[\\] at 1,1");
}

TEST_F(RunEditorTest, ASmallTerminalEndsTheRunAtOnce) {
  EXPECT_EXIT(
      {
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) _exit(2);
        const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
        winsize size{};
        size.ws_row = 24;
        size.ws_col = 80;
        if (slave < 0 || ioctl(slave, TIOCSWINSZ, &size) != 0 || dup2(slave, STDOUT_FILENO) < 0) _exit(2);
        CheckScreenAtExit({});
        Run(dir + "/");
      },
      ::testing::ExitedWithCode(1), "hostset: the terminal must be at least 80 x 25 to show the editor; it is 80 x 24");
  EXPECT_NE(access((dir + "/HOST.DAT").c_str(), F_OK), 0);
}

}  // namespace
