// Both programs in real terminals (tmux panes) of every kind: a TERM that
// cannot be drawn with, a stop and a continue from a shell with job
// control, a window made smaller and larger, 80 x 24, and the shell's
// prompt after the end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/hostset_session.h"
#include "tests/tmux_harness.h"
#include "testing/blocked_wait.h"

namespace {

const std::string kEditorLegend = "<HELP>=料金表";
// A shell with job control runs the program; once it stops, the modes are
// saved, a mark is shown and the shell waits for the file "go" to continue
// it in the foreground.
const std::string kStopThenContinue =
    "stty -a > stopped.txt\necho STOPPED-HERE\nwhile [ ! -e go ]; do sleep 0.1; done\nfg";

std::vector<std::string> Lines(const std::string& screen) {
  std::vector<std::string> lines;
  std::istringstream in(screen);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The index of the first line holding text, or -1.
int LineWith(const std::string& screen, const std::string& text) {
  const std::vector<std::string> lines = Lines(screen);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
  }
  return -1;
}

int LastLineWithText(const std::string& screen) {
  const std::vector<std::string> lines = Lines(screen);
  for (int i = static_cast<int>(lines.size()) - 1; i >= 0; --i) {
    if (lines[i].find_first_not_of(' ') != std::string::npos) return i;
  }
  return -1;
}

// stty -a's words: a shell's modes are cooked and echoing.
void ExpectShellModes(const std::string& modes) {
  std::istringstream in(modes);
  std::set<std::string> words;
  for (std::string word; in >> word;) words.insert(word);
  ASSERT_FALSE(words.empty()) << "no stty output";
  for (const char* mode : {"icanon", "echo", "isig", "iexten", "icrnl", "ixon"}) {
    EXPECT_EQ(words.count(mode), 1u) << mode << " in\n" << modes;
  }
}

// The pane's text with its long lines joined again (the pane wraps them at
// 80 columns) and their line ends kept.
std::string Unwrapped(const std::string& screen) {
  std::string joined;
  for (const std::string& line : Lines(screen)) {
    joined += line;
    const bool ascii = std::all_of(line.begin(), line.end(), [](char c) { return (c & 0x80) == 0; });
    if (line.size() != 80 || !ascii) joined += '\n';
  }
  return joined;
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// By the clock, not by a count of short sleeps, which a loaded machine
// draws out: a run in the background may wait on a slow disk a long while.
bool WaitForNameGone(const TempDir& dir, const std::string& name) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(TmuxSession::kWaitMs);
  while (dir.Exists(name)) {
    if (std::chrono::steady_clock::now() > end) return false;
    Sleep(10);
  }
  return true;
}

bool WaitForTextGone(const TmuxSession& tmux, const std::string& text) {
  for (int waited = 0; waited < 5000; waited += 50) {
    if (tmux.Capture().find(text) == std::string::npos) return true;
    Sleep(50);
  }
  return false;
}

// Holds the run, waiting to start (TmuxSession::WhenTold), and lets it
// on until its copy is there and its screen shows `text`, then types
// Ctrl-Z in its terminal: the stop comes in the middle of the run, however
// loaded the machine.
void CtrlZOnceShown(const TmuxSession& tmux, const TempDir& dir, pid_t program, const std::string& text) {
  Freezer frozen(program);
  ASSERT_TRUE(frozen.Holding());
  tmux.Tell();
  // A step at a time, each as long as a look at the pane: tmux draws what
  // the run wrote long before the run, held between steps, is done.
  ASSERT_TRUE(frozen.StepUntil(
      [&] { return dir.Exists("ACCESS.TEL") && tmux.Capture().find(text) != std::string::npos; }))
      << tmux.Capture();
  tmux.SendKeys({"C-z"});
  ASSERT_TRUE(WaitForPending(program, SIGTSTP));
}

class WindowTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  }
  TempDir dir;
};

TEST_F(WindowTmux, HostsetRefusesATermThatCannotPlaceTheCursor) {
  for (const std::string term : {"nosuchterm", "dumb"}) {
    SCOPED_TRACE(term);
    TempDir here;
    here.Write("HOST.DAT", SessionHostDat("20", "5"));
    TmuxSession tmux(here.Path(), kHostset, "", term);
    ASSERT_TRUE(tmux.Started());
    EXPECT_EQ(tmux.WaitForExit(), 1) << tmux.Capture();
    const std::string screen = Unwrapped(tmux.Capture());
    EXPECT_EQ(screen.rfind("hostset: TERM=" + term + " names no terminal that can place the cursor, so the "
                           "editor cannot be drawn; set TERM to the terminal's type, e.g. TERM=xterm-256color\n",
                           0),
              0u)
        << screen;
    EXPECT_EQ(here.Names(), (std::vector<std::string>{"HOST.DAT"}));
    EXPECT_EQ(here.Read("HOST.DAT"), SessionHostDat("20", "5"));
  }
}

// With keys piped in, TERM is never needed: off a terminal it is not read,
// and on one that TERM does not describe the screen is text at the end.
TEST_F(WindowTmux, KeysFromAPipeNeedNoTerm) {
  dir.Write("HOST.DAT", SessionHostDat("20", "5"));
  {
    TmuxSession tmux(dir.Path(), "printf '\\033y' | " + kHostset + " > screen.txt 2> errors.txt", "", "nosuchterm");
    ASSERT_TRUE(tmux.Started());
    EXPECT_EQ(tmux.WaitForExit(), 0) << tmux.Capture();
    EXPECT_EQ(dir.Read("errors.txt"), "");  // no refusal, no word of TERM
  }
  TmuxSession tmux(dir.Path(), "printf '\\033y' | " + kHostset, "", "dumb");
  ASSERT_TRUE(tmux.Started());
  EXPECT_EQ(tmux.WaitForExit(), 0) << tmux.Capture();
  EXPECT_EQ(dir.Read("HOST.DAT"), SessionHostDat("20", "5"));
}

TEST_F(WindowTmux, RatemarkWithoutAUsableTermWritesTextAndSaysWhy) {
  dir.Write("HOST.DAT", HostDat({{"PC-VAN", "90", "ＮＴＴ", ""}}, "20", ""));
  dir.Write("ACCESS.LOG", Raw68("PC-VAN", "96/07/22 14:00:00", "00:05:00") + "\r\n");
  TmuxSession tmux(dir.Path(), kRatemark, "", "dumb");
  ASSERT_TRUE(tmux.Started());
  EXPECT_EQ(tmux.WaitForExit(), 0) << tmux.Capture();
  const std::string screen = Unwrapped(tmux.Capture());
  EXPECT_NE(screen.find("合計　￥         40 円\n"), std::string::npos) << screen;
  EXPECT_NE(screen.find("ratemark: TERM=dumb names no terminal that can place the cursor, so the screen was "
                        "written as text at the end\n"),
            std::string::npos)
      << screen;
}

// Too small to draw on: the final screen as text, in its colours.
TEST_F(WindowTmux, RatemarkInASmallWindowWritesItsTextInColour) {
  dir.Write("HOST.DAT", HostDat({{"PC-VAN", "90", "ＮＴＴ", ""}}, "20", ""));
  dir.Write("ACCESS.LOG", Raw68("PC-VAN", "96/07/22 14:00:00", "00:05:00") + "\r\n");
  TmuxSession tmux(dir.Path(), kRatemark, "", "screen", 80, 20);
  ASSERT_TRUE(tmux.Started());
  EXPECT_EQ(tmux.WaitForExit(), 0) << tmux.Capture();
  const std::string plain = tmux.Capture();
  EXPECT_EQ(LineWith(plain, "1996年 7月22日"), 0) << plain;
  EXPECT_NE(plain.find("合計　￥         40 円\n"), std::string::npos) << plain;
  const std::string coloured = tmux.Capture(true);
  EXPECT_NE(coloured.find("\x1b[36m1996年 7月22日"), std::string::npos) << coloured;  // cyan
  EXPECT_NE(coloured.find("\x1b[33m9 月分"), std::string::npos) << coloured;          // yellow
}

TEST_F(WindowTmux, AfterCtrlCInHostsetThePromptComesBelowTheScreen) {
  dir.Write("HOST.DAT", SessionHostDat("25", "10"));
  TmuxSession tmux(dir.Path(), kHostset, "echo PROMPT");
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitForText(kEditorLegend)) << tmux.Capture();  // its lowest line: all drawn
  const std::string before = tmux.WaitForSettledScreen();
  tmux.SendKeys({"C-c"});
  EXPECT_EQ(tmux.WaitForExit(), 130) << tmux.Capture();
  const std::string after = tmux.Capture();
  const int prompt = LineWith(after, "PROMPT");
  ASSERT_GE(prompt, 0) << after;
  EXPECT_EQ(Lines(after)[prompt], "PROMPT") << after;
  EXPECT_EQ(LastLineWithText(after), prompt) << after;
  // Everything the editor showed is still there above it, scrolled by at most a row.
  const int shift = LastLineWithText(before) + 1 - prompt;
  EXPECT_LE(shift, 1) << after;
  EXPECT_GE(shift, 0) << after;
  EXPECT_EQ(LineWith(after, "PC-VAN"), LineWith(before, "PC-VAN") - shift) << after;
  EXPECT_EQ(LineWith(after, kEditorLegend), LineWith(before, kEditorLegend) - shift) << after;
}

// Keys from a pipe that ends, the screen on a terminal: the reason stands
// below the screen, not inside it.
TEST_F(WindowTmux, TheEndOfPipedKeysIsSaidBelowTheScreen) {
  dir.Write("HOST.DAT", SessionHostDat("25", "10"));
  TmuxSession tmux(dir.Path(), "printf '' | " + kHostset, "echo PROMPT");
  ASSERT_TRUE(tmux.Started());
  EXPECT_EQ(tmux.WaitForExit(), 1) << tmux.Capture();
  ASSERT_TRUE(tmux.WaitForText("PROMPT")) << tmux.Capture();
  const std::string after = tmux.Capture();
  const int legend = LineWith(after, kEditorLegend);
  const int reason = LineWith(after, "hostset: the input ended while a key was awaited");
  ASSERT_GE(legend, 0) << after;
  EXPECT_GT(reason, legend) << after;
  EXPECT_EQ(LineWith(after, "PROMPT"), reason + 1) << after;
  EXPECT_GE(LineWith(after, "PC-VAN"), 0) << after;
}

// Ctrl-Z typed (raw mode makes no signal of it) and kill -TSTP alike.
TEST_F(WindowTmux, HostsetStopsWithTheShellsModesAndComesBackWhole) {
  for (const bool typed : {true, false}) {
    SCOPED_TRACE(typed ? "Ctrl-Z" : "kill -TSTP");
    TempDir here;
    here.Write("HOST.DAT", SessionHostDat("25", "10"));
    TmuxSession tmux(here.Path(), "set -m\n" + kHostset + "\n" + kStopThenContinue, "stty -a > modes.txt");
    ASSERT_TRUE(tmux.Started());
    ASSERT_TRUE(tmux.WaitForText("PC-VAN")) << tmux.Capture();
    tmux.SendKeys({"Down"});
    ASSERT_TRUE(tmux.WaitForText("NIFTY")) << tmux.Capture();
    const std::string shown = tmux.WaitForSettledScreen();
    if (typed) {
      tmux.SendKeys({"C-z"});
    } else {
      ASSERT_GT(tmux.Program(), 0);
      kill(tmux.Program(), SIGTSTP);
    }
    ASSERT_TRUE(tmux.WaitForText("STOPPED-HERE")) << tmux.Capture();
    const std::string stopped = tmux.Capture();
    EXPECT_GT(LineWith(stopped, "STOPPED-HERE"), LineWith(stopped, kEditorLegend)) << stopped;
    ExpectShellModes(here.Read("stopped.txt"));

    here.Write("go", "");
    ASSERT_TRUE(WaitForTextGone(tmux, "STOPPED-HERE")) << tmux.Capture();
    EXPECT_EQ(tmux.WaitForScreen(shown), shown);
    tmux.SendKeys({"Escape"});
    ASSERT_TRUE(tmux.WaitForText("Ｙ／Ｎ")) << tmux.Capture();
    tmux.SendKeys({"y"});
    EXPECT_EQ(tmux.WaitForExit(), 0) << tmux.Capture();
    ExpectShellModes(here.Read("modes.txt"));
  }
}

// bg continues it where it may not touch the terminal: it waits, its
// modes and the shell's lines left alone, until fg.
TEST_F(WindowTmux, HostsetContinuedInTheBackgroundWaitsForTheForeground) {
  dir.Write("HOST.DAT", SessionHostDat("25", "10"));
  TmuxSession tmux(dir.Path(),
                   "set -m\n" + kHostset +
                       "\nbg\nwhile [ ! -e waiting ]; do sleep 0.1; done\n"
                       "stty -a > background.txt\necho IN-BACKGROUND\n"
                       "while [ ! -e go ]; do sleep 0.1; done\nfg",
                   "stty -a > modes.txt");
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitForText("PC-VAN")) << tmux.Capture();
  const std::string shown = tmux.WaitForSettledScreen();
  const int hostset = tmux.ProgramWithHandler("hostset", SIGTSTP);
  ASSERT_GT(hostset, 0);
  tmux.SendKeys({"C-z"});
  // The shell looks at the modes once hostset, going on in the background,
  // pauses in its wait for the foreground, past anything it might do first.
  ASSERT_TRUE(WaitUntilAsleepIn(hostset, IsPauseCall));
  dir.Write("waiting", "");
  ASSERT_TRUE(tmux.WaitForText("IN-BACKGROUND")) << tmux.Capture();
  Sleep(300);  // time to draw, were it to draw in the background
  EXPECT_NE(tmux.Capture().find("IN-BACKGROUND"), std::string::npos) << tmux.Capture();
  ExpectShellModes(dir.Read("background.txt"));
  EXPECT_EQ(tmux.WaitForExit(100), -1);

  dir.Write("go", "");
  ASSERT_TRUE(WaitForTextGone(tmux, "IN-BACKGROUND")) << tmux.Capture();
  EXPECT_EQ(tmux.WaitForScreen(shown), shown);
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("Ｙ／Ｎ")) << tmux.Capture();
  tmux.SendKeys({"y"});
  EXPECT_EQ(tmux.WaitForExit(), 0) << tmux.Capture();
  ExpectShellModes(dir.Read("modes.txt"));
}

// ratemark reads no keys: Ctrl-Z in its terminal is the terminal's SIGTSTP.
// The run is held (Freezer) from its start until its screen shows, so the
// stop comes in the middle of the run.
TEST_F(WindowTmux, RatemarkStopsWithTheShellsModesAndComesBackWhole) {
  if (!MayHoldOthers()) GTEST_SKIP() << "ptrace of another's process is not permitted here (Yama ptrace_scope)";
  dir.Write("HOST.DAT", HostDat({{"PC-VAN", "90", "ＮＴＴ", ""}}, "20", ""));
  const std::string log = CallsAt({"96/07/22 14:00:00", "96/07/25 14:00:00"}, 50000);
  dir.Write("ACCESS.LOG", log);
  TmuxSession tmux(dir.Path(), "set -m\n" + TmuxSession::WhenTold(kRatemark) + "\n" + kStopThenContinue,
                   "stty -a > modes.txt");
  ASSERT_TRUE(tmux.Started());
  // Held before it starts (CtrlZOnceShown).
  const pid_t program = tmux.WaitingProgram();
  ASSERT_GT(program, 0);
  ASSERT_NO_FATAL_FAILURE(CtrlZOnceShown(tmux, dir, program, "1996年 7月22日"));
  ASSERT_TRUE(tmux.WaitForText("STOPPED-HERE")) << tmux.Capture();
  const std::string stopped = tmux.Capture();
  EXPECT_GT(LineWith(stopped, "STOPPED-HERE"), LineWith(stopped, "1996年 7月")) << stopped;
  EXPECT_EQ(LineWith(stopped, "1996年 7月"), 0) << stopped;
  ExpectShellModes(dir.Read("stopped.txt"));
  EXPECT_TRUE(dir.Read("ACCESS.LOG") == log) << "stopped before its end";

  // Drawn whole again: what the shell wrote meanwhile is gone, the day is back.
  {
    std::ofstream pane(tmux.PaneFormat("#{pane_tty}"));
    pane << "\x1b[H\x1b[2JSCRIBBLE" << std::flush;
  }
  ASSERT_TRUE(tmux.WaitForText("SCRIBBLE")) << tmux.Capture();
  dir.Write("go", "");
  EXPECT_EQ(tmux.WaitForExit(), 0) << tmux.Capture();
  const std::string end = tmux.Capture();
  EXPECT_EQ(end.find("SCRIBBLE"), std::string::npos) << end;
  EXPECT_EQ(LineWith(end, "1996年 7月25日"), 0) << end;  // the last day's header, in the first's place
  EXPECT_NE(end.find("合計"), std::string::npos) << end;
  ExpectShellModes(dir.Read("modes.txt"));
}

// Ctrl-Z, then bg: the run goes on with its files in the background. Where
// the terminal lets background jobs write, its last screen comes at once;
// with stty tostop, once fg brings it back.
TEST_F(WindowTmux, RatemarkGoesOnInTheBackground) {
  if (!MayHoldOthers()) GTEST_SKIP() << "ptrace of another's process is not permitted here (Yama ptrace_scope)";
  for (const bool tostop : {false, true}) {
    SCOPED_TRACE(tostop ? "tostop" : "-tostop");
    TempDir here;
    here.Write("HOST.DAT", HostDat({{"PC-VAN", "90", "ＮＴＴ", ""}}, "20", ""));
    const std::string log = CallsAt({"96/07/22 14:00:00", "96/07/25 14:00:00"}, 50000);
    here.Write("ACCESS.LOG", log);
    TmuxSession tmux(here.Path(),
                     std::string(tostop ? "stty tostop\n" : "") + "set -m\n" + TmuxSession::WhenTold(kRatemark) +
                         "\nbg\n: > in-background\nwhile [ ! -e go ]; do sleep 0.1; done\nfg || wait",
                     "stty -a > modes.txt");
    ASSERT_TRUE(tmux.Started());
    const pid_t program = tmux.WaitingProgram();
    ASSERT_GT(program, 0);
    ASSERT_NO_FATAL_FAILURE(CtrlZOnceShown(tmux, here, program, "1996年 7月22日"));
    // The shell goes on: told by a file, as the run's last screen may
    // already stand over whatever the shell printed.
    ASSERT_TRUE(WaitForName(here, "in-background", TmuxSession::kWaitMs)) << tmux.Capture();
    // The files are done without fg.
    ASSERT_TRUE(WaitForNameGone(here, "ACCESS.TEL")) << tmux.Capture();
    EXPECT_NE(here.Read("ACCESS.LOG").substr(0, 80), log.substr(0, 80)) << "priced";
    if (tostop) {
      EXPECT_EQ(tmux.WaitForExit(300), -1) << "waits to draw";
      EXPECT_EQ(tmux.Capture().find("合計"), std::string::npos) << tmux.Capture();
    } else {
      EXPECT_TRUE(tmux.WaitForText("合計")) << tmux.Capture();
    }
    here.Write("go", "");
    EXPECT_EQ(tmux.WaitForExit(), 0) << tmux.Capture();
    EXPECT_NE(tmux.Capture().find("合計"), std::string::npos) << tmux.Capture();
    ExpectShellModes(here.Read("modes.txt"));
  }
}

// Too small, the window names the size needed and keys wait; large
// enough again, it is drawn whole and the waiting key has its effect.
TEST_F(WindowTmux, AWindowTooSmallShowsANoticeAndKeysWait) {
  dir.Write("HOST.DAT", SessionHostDat("25", "10"));
  TmuxSession tmux(dir.Path(), kHostset);
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitForText("PC-VAN")) << tmux.Capture();
  tmux.Resize(70, 20);
  ASSERT_TRUE(tmux.WaitForText("Make the window 80 x 24 or larger")) << tmux.Capture();
  tmux.SendKeys({"Right"});  // to the NTT tariff field: its choice list shows
  const std::string small = tmux.WaitForSettledScreen();
  EXPECT_EQ(LastLineWithText(small), 0) << small;
  tmux.Resize(80, 25);
  ASSERT_TRUE(tmux.WaitForText(kEditorLegend)) << tmux.Capture();
  ASSERT_TRUE(tmux.WaitForText("下の番号で入力してください")) << tmux.Capture();
  const std::string large = tmux.WaitForSettledScreen();
  EXPECT_EQ(large.find("Make the window"), std::string::npos) << large;
  EXPECT_EQ(LineWith(large, "┌"), 0) << large;

  tmux.Resize(60, 24);
  ASSERT_TRUE(tmux.WaitForText("Make the window 80 x 24 or larger")) << tmux.Capture();
  tmux.SendKeys({"C-c"});
  EXPECT_EQ(tmux.WaitForExit(), 130) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find("ＮＴＴﾃﾚﾎｰﾀﾞｲ"), std::string::npos) << tmux.Capture();  // the screen as text
  EXPECT_EQ(tmux.Capture().find("Make the window"), std::string::npos) << tmux.Capture();
  EXPECT_EQ(dir.Read("HOST.DAT"), SessionHostDat("25", "10"));
}

TEST_F(WindowTmux, HostsetWorksInEightyByTwentyFour) {
  dir.Write("HOST.DAT", SessionHostDat("25", "10"));
  TmuxSession tmux(dir.Path(), kHostset, "echo PROMPT", "screen", 80, 24);
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitForText(kEditorLegend)) << tmux.Capture();
  const std::string start = tmux.WaitForSettledScreen();
  EXPECT_EQ(LineWith(start, "┌"), 0) << start;  // nothing scrolled away
  tmux.SendKeys({"F1"});
  ASSERT_TRUE(tmux.WaitForText("ＮＴＴ電話料金（秒／１０円)")) << tmux.Capture();
  const std::string help = tmux.WaitForSettledScreen();
  tmux.SendKeys({"x"});
  ASSERT_TRUE(tmux.WaitForText(kEditorLegend)) << tmux.Capture();
  EXPECT_EQ(tmux.WaitForScreen(start), start);
  tmux.SendKeys({"F10"});
  ASSERT_TRUE(tmux.WaitForText("(6) 15日")) << tmux.Capture();
  tmux.SendKeys({"Enter", "Enter"});
  EXPECT_EQ(tmux.WaitForExit(), 0) << tmux.Capture();
  EXPECT_EQ(dir.Read("HOST.DAT"), RowLines(SessionHostDat("25", "10")) + "\r\n\r\n");
  EXPECT_GT(LineWith(tmux.Capture(), "PROMPT"), LineWith(tmux.Capture(), "RATEMARK.EXE")) << tmux.Capture();

  TmuxSession smaller(dir.Path(), kHostset, "", "screen", 80, 23);
  ASSERT_TRUE(smaller.Started());
  EXPECT_EQ(smaller.WaitForExit(), 1) << smaller.Capture();
  EXPECT_NE(smaller.Capture().find("hostset: the terminal must be at least 80 x 24 to show the editor; it is 80 x 23"),
            std::string::npos)
      << smaller.Capture();
  (void)help;
}

}  // namespace
