// Keys pressed on a real terminal (a tmux pane) reach the program as the
// old machine's key codes, in the terminal's normal and keypad-transmit
// modes; Esc alone is Esc; Ctrl-C ends the program after the keys before
// it; and every program leaves the terminal cooked and echoing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/ratemark_fixtures.h"
#include "tests/tmux_harness.h"

namespace {

const std::string kKeyEcho = KEY_ECHO_BINARY;
const std::string kRatemark = RATEMARK_BINARY;
const std::string kSaveModes = "stty -a > modes.txt";

struct Press {
  std::string key;      // a tmux key name, or text with a leading "=" typed as it is
  std::string codes;    // the lines key_echo writes for it
};

// An ESC followed by a key within the ESC wait is Alt and that key: after
// each Escape, the next key waits until key_echo has taken the ESC.
void Send(const TmuxSession& tmux, const std::vector<Press>& presses, const TempDir& dir) {
  size_t sent = 0;
  for (const Press& press : presses) {
    if (press.key[0] == '=') {
      tmux.SendText(press.key.substr(1));
    } else {
      tmux.SendKeys({press.key});
    }
    ++sent;
    if (press.key != "Escape") continue;
    for (int round = 0; round < TmuxSession::kWaitMs / 10; ++round) {
      const std::string keys = dir.Exists("keys.txt") ? dir.Read("keys.txt") : "";
      if (static_cast<size_t>(std::count(keys.begin(), keys.end(), '\n')) >= sent) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
}

std::string Expected(const std::vector<Press>& presses) {
  std::string codes;
  for (const Press& press : presses) codes += press.codes;
  return codes;
}

// The modes stty printed: cooked and echoing, as a shell wants them.
void ExpectCooked(const std::string& modes) {
  std::istringstream words(modes);
  std::set<std::string> set;
  for (std::string word; words >> word;) set.insert(word);
  for (const char* mode : {"icanon", "echo", "isig", "iexten", "icrnl", "ixon"}) {
    EXPECT_EQ(set.count(mode), 1u) << mode << " in\n" << modes;
  }
}

class KeyboardOnTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  }

  // Runs key_echo, in keypad-transmit mode when asked, presses the keys,
  // then "q"; the codes it wrote.
  std::string Echo(bool keypadTransmit, const std::vector<Press>& presses) {
    TmuxSession tmux(dir_.Path(), (keypadTransmit ? "tput smkx; " : "") + kKeyEcho, kSaveModes);
    EXPECT_TRUE(tmux.Started());
    EXPECT_TRUE(tmux.WaitForRawKeys());
    // tmux sends ESC O A for Up, ESC O p for the keypad's 0 in this mode.
    const std::string flag = keypadTransmit ? "1" : "0";
    EXPECT_EQ(tmux.PaneFormat("#{keypad_cursor_flag} #{keypad_flag}"), flag + " " + flag);
    Send(tmux, presses, dir_);
    tmux.SendText("q");
    EXPECT_EQ(tmux.WaitForExit(), 0) << tmux.Capture();
    ExpectCooked(dir_.Read("modes.txt"));
    return dir_.Read("keys.txt");
  }

  TempDir dir_;
};

TEST_F(KeyboardOnTerminal, EveryKeyOfTheMapArrivesAsItsCode) {
  const std::vector<Press> presses = {
      {"Escape", "001B\n"},   {"Enter", "1C0D\n"},    {"PageDown", "3600\n"}, {"PageUp", "3700\n"},
      {"IC", "3800\n"},       {"Up", "3A00\n"},       {"Left", "3B00\n"},     {"Right", "3C00\n"},
      {"Down", "3D00\n"},     {"F1", "3F00\n"},       {"F10", "6B00\n"},      {"C-g", "3F00\n"},
      {"C-s", "6B00\n"},      {"C-e", "3800\n"},      {"C-Up", "3A00\n"},     {"S-F1", "3F00\n"},     {"BSpace", "0E08\n"},
      {"C-\\", "801C\n"},     {"=7", "8037\n"},       {"KP5", "8035\n"},
      {"KPEnter", "1C0D\n"},  {"=a", "8061\n"},       {"=日", "8000\n"},      {"Escape", "001B\n"},
      {"=x", "8078\n"},
  };
  EXPECT_EQ(Echo(false, presses), Expected(presses));
}

TEST_F(KeyboardOnTerminal, KeypadTransmitFormsArriveAsTheSameCodes) {
  const std::vector<Press> presses = {
      {"Up", "3A00\n"},    {"Down", "3D00\n"},  {"Left", "3B00\n"},    {"Right", "3C00\n"},
      {"KP0", "8030\n"},   {"KP1", "8031\n"},   {"KP9", "8039\n"},     {"KP*", "802A\n"},
      {"KP+", "802B\n"},   {"KP-", "802D\n"},   {"KP.", "802E\n"},     {"KP/", "802F\n"},
      {"KPEnter", "1C0D\n"}, {"F1", "3F00\n"},  {"F10", "6B00\n"},
  };
  EXPECT_EQ(Echo(true, presses), Expected(presses));
}

TEST_F(KeyboardOnTerminal, EscAloneIsEscAfterAShortWait) {
  TmuxSession tmux(dir_.Path(), kKeyEcho, kSaveModes);
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitForRawKeys());
  tmux.SendKeys({"Escape"});
  // Shown without any further key: the wait ran out on its own.
  EXPECT_TRUE(tmux.WaitForText("key 001B")) << tmux.Capture();
  tmux.SendText("[A");  // typed later: no longer part of a sequence
  tmux.SendText("q");
  EXPECT_EQ(tmux.WaitForExit(), 0);
  EXPECT_EQ(dir_.Read("keys.txt"), "001B\n805B\n8041\n");
}

TEST_F(KeyboardOnTerminal, CtrlCEndsWith130AfterTheKeysBeforeIt) {
  TmuxSession tmux(dir_.Path(), kKeyEcho, kSaveModes);
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitForRawKeys());
  tmux.SendKeys({"a", "Up", "C-c", "b"});
  EXPECT_EQ(tmux.WaitForExit(), 130);
  EXPECT_EQ(dir_.Read("keys.txt"), "8061\n3A00\n");
  const std::string screen = tmux.Capture();
  EXPECT_EQ(screen.rfind("key 8061\nkey 3A00\n", 0), 0u) << screen;
  ExpectCooked(dir_.Read("modes.txt"));
}

TEST_F(KeyboardOnTerminal, LineInputTakesTypedTextAsShiftJis) {
  TmuxSession tmux(dir_.Path(), kKeyEcho + " line 6", kSaveModes);
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitForRawKeys());
  tmux.SendText("日本");
  tmux.SendKeys({"BSpace"});
  tmux.SendText("x¥~abc");  // "abc" no longer fits in 5 bytes
  tmux.SendKeys({"Enter"});
  EXPECT_TRUE(tmux.WaitForText("> 日x¥~\n")) << tmux.Capture();
  tmux.SendText("q");
  tmux.SendKeys({"Enter"});
  EXPECT_EQ(tmux.WaitForExit(), 0) << tmux.Capture();
  EXPECT_EQ(dir_.Read("keys.txt"), "LINE 93 FA 78 5C 7E\n");
}

TEST(RatemarkOnTerminal, SummaryStaysAndTheTerminalIsLeftCooked) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  dir.Write("HOST.DAT", HostDat({{"PC-VAN", "90", "ＮＴＴ", ""}}, "20", ""));
  dir.Write("ACCESS.LOG", Raw68("PC-VAN", "96/07/22 14:00:00", "00:05:00") + "\r\n");
  TmuxSession tmux(dir.Path(), kRatemark, kSaveModes);
  ASSERT_TRUE(tmux.Started());
  ASSERT_EQ(tmux.WaitForExit(), 0);
  const std::string screen = tmux.WaitForSettledScreen();
  EXPECT_NE(screen.find("合計　￥         40 円"), std::string::npos) << screen;
  EXPECT_EQ(screen.substr(0, screen.find('\n')), "1996年 7月22日") << screen;
  ExpectCooked(dir.Read("modes.txt"));
}

// vt100's strings carry delays ("$<5>" after every cursor move): they are
// padding, never text on the screen.
TEST(RatemarkOnTerminal, Vt100DelaysNeverShowOnTheScreen) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  dir.Write("HOST.DAT", HostDat({{"PC-VAN", "90", "ＮＴＴ", ""}}, "20", ""));
  dir.Write("ACCESS.LOG", Raw68("PC-VAN", "96/07/22 14:00:00", "00:05:00") + "\r\n");
  TmuxSession tmux(dir.Path(), kRatemark + " 1", kSaveModes, "vt100");
  ASSERT_TRUE(tmux.Started());
  ASSERT_EQ(tmux.WaitForExit(), 0);
  const std::string screen = tmux.WaitForSettledScreen();
  EXPECT_EQ(screen.find("$<"), std::string::npos) << screen;
  EXPECT_NE(screen.find("合計　￥         40 円"), std::string::npos) << screen;
  EXPECT_NE(screen.find("PC-VAN"), std::string::npos) << screen;
  ExpectCooked(dir.Read("modes.txt"));
}

}  // namespace
