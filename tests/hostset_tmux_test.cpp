// hostset in a real terminal: a tmux pane of 80 x 25, keys sent by name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
  // Text another program writes over the pane, on the table's rows and on
  // blank ones, without clearing anything.
  static void Scribble(const TmuxSession& tmux) {
    std::ofstream pane(tmux.PaneFormat("#{pane_tty}"));
    pane << "\x1b[4;20H\x1b[41mSCRIBBLE\x1b[0m\x1b[9;3HSCRIBBLE\x1b[24;70HSCRIBBLE" << std::flush;
  }
  // Ctrl-L over a scribbled pane gives the text it had before, with the
  // cursor where it was and no trace of the scribble's red. (Blank cells
  // drawn whole may keep another foreground colour than blanks drawn bit
  // by bit, so the colours are not compared cell by cell.)
  static void ExpectCtrlLRepaints(const TmuxSession& tmux, const char* where) {
    SCOPED_TRACE(where);
    const std::string clean = tmux.WaitForSettledScreen();
    const std::string cursor = tmux.PaneFormat("#{cursor_x},#{cursor_y}");
    Scribble(tmux);
    ASSERT_TRUE(tmux.WaitForText("SCRIBBLE")) << tmux.Capture();
    tmux.SendKeys({"C-l"});
    EXPECT_EQ(tmux.WaitForScreen(clean), clean);
    EXPECT_EQ(tmux.Capture(true).find("41m"), std::string::npos) << tmux.Capture(true);
    EXPECT_EQ(tmux.PaneFormat("#{cursor_x},#{cursor_y}"), cursor);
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

// Ctrl-L draws the screen again whole, as less and vim do, on every screen
// that waits for keys, and changes nothing: no field, no typed text, no day.
TEST_F(HostsetTmux, CtrlLDrawsTheScreenAgainAndChangesNothing) {
  dir.Write("HOST.DAT", SessionHostDat("20", "5"));
  TmuxSession tmux(dir.Path(), kHostset);
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitForText("PC-VAN")) << tmux.Capture();
  tmux.SendKeys({"Left"});  // the NTT seconds field, which other keys would leave
  ExpectCtrlLRepaints(tmux, "the editor");
  tmux.SendKeys({"F1"});
  ASSERT_TRUE(tmux.WaitForText("ＮＴＴ電話料金（秒／１０円)")) << tmux.Capture();
  ExpectCtrlLRepaints(tmux, "the help screen");
  tmux.SendKeys({"x"});
  ASSERT_TRUE(tmux.WaitForText("<HELP>=料金表")) << tmux.Capture();
  tmux.SendKeys({"F10"});
  ASSERT_TRUE(tmux.WaitForText("(6) 15日")) << tmux.Capture();
  ExpectCtrlLRepaints(tmux, "the NTT closing day");
  tmux.SendKeys({"2", "1"});
  ASSERT_TRUE(tmux.WaitForText("押して下さい） 1")) << tmux.Capture();
  ExpectCtrlLRepaints(tmux, "the new carrier's closing day, half typed");
  tmux.SendKeys({"0", "Enter"});
  EXPECT_EQ(tmux.WaitForExit(), 0) << tmux.Capture();
  EXPECT_EQ(dir.Read("HOST.DAT"), RowLines(SessionHostDat("20", "5")) + "25\r\n10\r\n");
}

// A save that fails says why and what a key does, on its screen; once the
// user has mended the cause, the next save succeeds and the end reports no
// failure that no longer stands.
TEST_F(HostsetTmux, AFailedSaveShowsWhyAndALaterSaveMakesItGood) {
  ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.File("zqt").c_str(), 0755), 0);
  dir.Write("zqt/HOST.DAT", SessionHostDat("20", "5"));
  // Only the directory stands in the way: the table itself is nobody's to write.
  ASSERT_EQ(chmod(dir.File("zqt/HOST.DAT").c_str(), 0666), 0);
  ASSERT_EQ(chmod(dir.File("zqt").c_str(), 0555), 0);
  // The superuser writes everywhere: the editor runs as nobody then.
  const std::string asNobody = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  TmuxSession tmux(dir.Path(), asNobody + kHostset + " zqt/");
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitForText("PC-VAN")) << tmux.Capture();
  tmux.SendKeys({"F10"});
  ASSERT_TRUE(tmux.WaitForText("(6) 15日")) << tmux.Capture();
  tmux.SendKeys({"Enter", "Enter"});
  const std::string failed = std::string(4, '\n') + std::string(14, ' ') + "ＨＯＳＴ．ＤＡＴが書き込めません！\n\n" +
                             std::string(14, ' ') + "Permission denied\n\n\n" + std::string(14, ' ') +
                             "何かキーを押すと編集画面に戻ります。\n" + std::string(15, '\n');
  EXPECT_EQ(tmux.WaitForScreen(failed), failed);
  ASSERT_EQ(chmod(dir.File("zqt").c_str(), 0777), 0);
  tmux.SendKeys({"x"});
  ASSERT_TRUE(tmux.WaitForText("<HELP>=料金表")) << tmux.Capture();
  tmux.SendKeys({"F10"});
  ASSERT_TRUE(tmux.WaitForText("(6) 15日")) << tmux.Capture();
  tmux.SendKeys({"Enter", "Enter"});
  EXPECT_EQ(tmux.WaitForExit(), 0) << tmux.Capture();
  const std::string end = tmux.Capture();
  EXPECT_NE(end.find("ＨＯＳＴ．ＤＡＴをＳＡＶＥしました。"), std::string::npos) << end;
  EXPECT_EQ(end.find("cannot write"), std::string::npos) << end;
  EXPECT_EQ(dir.Read("zqt/HOST.DAT"), RowLines(SessionHostDat("20", "5")) + "\r\n\r\n");
}

}  // namespace
