#include "editor/run_editor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "console/console.h"
#include "editor/test_screen_map.h"
#include "program/failure_report.h"
#include "testing/test_directory.h"

namespace {

class RunEditorTest : public ::testing::Test {
 protected:
  int Run(const std::string& argument) {
    static char program[] = "hostset";
    std::string copy = argument;
    char* argv[] = {program, copy.data(), nullptr};
    return RunEditor(editor, 2, argv);
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  TestDirectory scratch{"run_editor_test"};
  std::string dir = scratch.Path();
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

// Both ways out end the loop with exit code 0; only saving writes.
TEST_F(RunEditorTest, SavingAndQuittingEndTheRunWithZero) {
  SetTestInput("\x1b[B" "\x1b" "y");
  EXPECT_EQ(Run(dir + "/"), 0);
  EXPECT_EQ(editor.currentRow, 1);
  EXPECT_EQ(DifferencesFromMap(CurrentScreen(), {}), "");
  EXPECT_NE(access((dir + "/HOST.DAT").c_str(), F_OK), 0);

  SetTestInput("\x1b" "n" "\x1b[21~" "3" "7\r");
  EXPECT_EQ(Run(dir + "/"), 0);
  EXPECT_EQ(GetTextPosition(), (TextPosition{13, 15}));  // the closing message's last line
  const std::string saved = Read("HOST.DAT");
  EXPECT_EQ(saved.substr(saved.size() - 7), "31\r\n7\r\n");
}

// With the screen in memory (the screenshot tool, the fuzz target) the keys
// are the script's, so a terminal on standard input is no blind editing.
TEST_F(RunEditorTest, InMemoryATerminalOnStandardInputIsNoHindrance) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  const int input = dup(STDIN_FILENO);
  ASSERT_EQ(dup2(terminal, STDIN_FILENO), STDIN_FILENO);
  SetTestInput("\x1b" "y");
  const int exitCode = Run(dir + "/");
  dup2(input, STDIN_FILENO);
  close(input);
  close(terminal);
  close(master);
  EXPECT_EQ(exitCode, 0);
}

// Nothing is drawn and nothing written when the table cannot be read.
TEST_F(RunEditorTest, AnUnreadableHostDatEndsTheRunAtOnce) {
  ASSERT_EQ(symlink("/proc/self/mem", (dir + "/HOST.DAT").c_str()), 0);  // its start cannot be read
  const ScreenModel before = CurrentScreen();
  TakeFailureReports();
  EXPECT_EQ(Run(dir + "/"), 1);
  EXPECT_EQ(TakeFailureReports(), ": cannot read HOST.DAT in " + dir + ": Input/output error\n");
  EXPECT_TRUE(CurrentScreen() == before);
}

}  // namespace
