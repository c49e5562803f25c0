// hostset in a real terminal: a tmux pane of 80 x 25, keys sent by name.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/hostset_session.h"
#include "tests/tmux_harness.h"

namespace {

class HostsetTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  }
  static void Send(const TmuxSession& tmux, const SessionStep& step) {
    if (step.names.empty()) {
      tmux.SendText(step.bytes);
    } else {
      tmux.SendKeys(step.names);
    }
  }
  TempDir dir;
};

TEST_F(HostsetTmux, TheSessionMakesATableThatRatemarkPrices) {
  dir.Write("ZQT_AUTO.IDX", SessionIndex());
  TmuxSession tmux(dir.Path(), kHostset);
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitForText("<HELP>=料金表")) << tmux.Capture();
  const std::string start = tmux.WaitForSettledScreen();
  EXPECT_NE(start.find("PC-VAN"), std::string::npos) << start;
  EXPECT_NE(start.find("（Ｂ）ＮＴＴﾃﾚﾎｰﾀﾞｲ 3600"), std::string::npos) << start;
  for (const SessionStep& step : SessionSteps()) {
    Send(tmux, step);
    if (step.bytes == "\x1bOP") {
      ASSERT_TRUE(tmux.WaitForText("ＮＴＴ電話料金（秒／１０円)")) << tmux.Capture();
    }
  }
  EXPECT_EQ(tmux.WaitForExit(), 0) << tmux.Capture();
  EXPECT_EQ(dir.Read("HOST.DAT"), SessionHostDat("25", "10"));
  EXPECT_NE(tmux.Capture().find("RATEMARK.EXE を実行して下さい。"), std::string::npos) << tmux.Capture();
  EXPECT_EQ(PricedBy(dir), SessionLog::Lines(SessionLog().annotated));
}

TEST_F(HostsetTmux, SavingALoadedTableUnchangedKeepsItsRows) {
  dir.Write("HOST.DAT", SessionHostDat("25", "10"));
  TmuxSession tmux(dir.Path(), kHostset);
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitForText("PC-VAN")) << tmux.Capture();
  tmux.SendKeys({"F10"});
  ASSERT_TRUE(tmux.WaitForText("(6) 15日")) << tmux.Capture();
  tmux.SendKeys({"Enter", "Enter"});
  EXPECT_EQ(tmux.WaitForExit(), 0) << tmux.Capture();
  EXPECT_EQ(dir.Read("HOST.DAT"), RowLines(SessionHostDat("25", "10")) + "\r\n\r\n");
}

TEST_F(HostsetTmux, EscThenYLeavesTheDiskUntouched) {
  dir.Write("HOST.DAT", SessionHostDat("20", "5"));
  TmuxSession tmux(dir.Path(), kHostset);
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitForText("PC-VAN")) << tmux.Capture();
  tmux.SendKeys({"2", "5", "Escape"});
  ASSERT_TRUE(tmux.WaitForText("Ｙ／Ｎ")) << tmux.Capture();
  tmux.SendKeys({"y"});
  EXPECT_EQ(tmux.WaitForExit(), 0) << tmux.Capture();
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"HOST.DAT"}));
  EXPECT_EQ(dir.Read("HOST.DAT"), SessionHostDat("20", "5"));
}

// Whatever happened to the window's contents, a resize draws it all again.
TEST_F(HostsetTmux, AResizedWindowIsDrawnAgainWhole) {
  dir.Write("HOST.DAT", SessionHostDat("25", "10"));
  TmuxSession tmux(dir.Path(), kHostset);
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitForText("PC-VAN")) << tmux.Capture();
  const std::string before = tmux.WaitForSettledScreen();
  {
    // Something else writes over the screen, as a stray background job would.
    std::ofstream pane(tmux.PaneFormat("#{pane_tty}"));
    pane << "\x1b[H\x1b[2JSCRIBBLE" << std::flush;
  }
  ASSERT_TRUE(tmux.WaitForText("SCRIBBLE")) << tmux.Capture();
  tmux.Resize(90, 30);
  ASSERT_TRUE(tmux.WaitForText("PC-VAN")) << tmux.Capture();
  const std::string after = tmux.WaitForSettledScreen();
  EXPECT_EQ(after.find("SCRIBBLE"), std::string::npos) << after;
  EXPECT_NE(after.find("<HELP>=料金表"), std::string::npos) << after;
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("Ｙ／Ｎ")) << tmux.Capture();  // ESC and "y" together would be Alt+y
  tmux.SendKeys({"y"});
  EXPECT_EQ(tmux.WaitForExit(), 0) << tmux.Capture();
}

// Alt+y and a terminal's colour reply are no ESC followed by "y": the table
// stays on the screen, unsaved work and all.
TEST_F(HostsetTmux, AltYAndATerminalReplyDoNotQuit) {
  dir.Write("HOST.DAT", SessionHostDat("20", "5"));
  TmuxSession tmux(dir.Path(), kHostset);
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitForText("PC-VAN")) << tmux.Capture();
  tmux.SendKeys({"M-y"});
  tmux.SendText("\x1b]11;rgb:0000/0000/0000\x07y\x1b]10;rgb:ffff/ffff/ffff\x1b\\y");
  tmux.SendKeys({"M-Y"});
  const std::string screen = tmux.WaitForSettledScreen();
  EXPECT_NE(screen.find("<HELP>=料金表"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Ｙ／Ｎ"), std::string::npos) << screen;
  EXPECT_EQ(tmux.WaitForExit(300), -1) << screen;  // still running
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("Ｙ／Ｎ")) << tmux.Capture();
  tmux.SendKeys({"y"});
  EXPECT_EQ(tmux.WaitForExit(), 0) << tmux.Capture();
  EXPECT_EQ(dir.Read("HOST.DAT"), SessionHostDat("20", "5"));
}

// Keys typed at a terminal while the screen goes to a file: the user would
// edit blind, so the editor does not start.
TEST_F(HostsetTmux, KeysTypedForAScreenThatGoesElsewhereAreRefused) {
  dir.Write("HOST.DAT", SessionHostDat("20", "5"));
  TmuxSession tmux(dir.Path(), kHostset + " > screen.txt");
  ASSERT_TRUE(tmux.Started());
  EXPECT_EQ(tmux.WaitForExit(), 1) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find("hostset: standard output is not a terminal; the editor cannot be seen\n"),
            std::string::npos)
      << tmux.Capture();
  EXPECT_EQ(dir.Read("screen.txt"), "");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"HOST.DAT", "screen.txt"}));
  EXPECT_EQ(dir.Read("HOST.DAT"), SessionHostDat("20", "5"));
}

}  // namespace
