// ratemark in a real terminal: a tmux pane of 80 x 25, read back with
// capture-pane after the program has ended.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/ratemark_fixtures.h"

namespace {

const std::string kRatemark = RATEMARK_BINARY;

// The exit status is dropped, and a command that cannot be started gives an empty string, so
// callers judge by the text alone.
std::string Capture(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

// The process id in the socket name gives each test process a tmux server of its own, and the
// destructor ends that server with whatever still runs in the pane.
class TmuxPane {
 public:
  explicit TmuxPane(const std::string& shellCommand)
      : tmux_("tmux -L ratemark_test_" + std::to_string(getpid()) + " -f /dev/null ") {
    // Two shells read shellCommand before the inner sh does: system()'s passes it through in
    // single quotes, then the one tmux starts reads it in double quotes. So it may hold no single
    // quote, and \$? has to arrive escaped: unescaped, the middle shell would expand it before
    // ratemark had run.
    std::string command = tmux_ + "new-session -d -x 80 -y 25 'sh -c \"" + shellCommand + "\"'";
    started_ = std::system(command.c_str()) == 0;
  }
  ~TmuxPane() { Capture(tmux_ + "kill-server 2>/dev/null"); }
  bool Started() const { return started_; }
  std::string Screen() const { return Capture(tmux_ + "capture-pane -p"); }
  // Waits until the pane shows `text`; the pane's screen at that moment.
  std::string WaitFor(const std::string& text) const {
    std::string screen;
    // About ten seconds at most; after that the last screen is returned as it is, for the caller's
    // checks to fail on and print.
    for (int i = 0; i < 200; ++i) {
      screen = Screen();
      if (screen.find(text) != std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return screen;
  }

 private:
  std::string tmux_;
  bool started_ = false;
};

TEST(RatemarkTerminal, ClearsTheScreenAndLeavesItsOutputAfterItEnds) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  dir.Write("HOST.DAT", HostDat({{"PC-VAN", "90", "ＮＴＴ", ""}}, "20", ""));
  dir.Write("ACCESS.LOG", Raw68("PC-VAN", "96/07/22 14:00:00", "00:05:00") + "\r\n");
  // The closing sleep keeps the pane open, since tmux would close it with its last command and
  // leave nothing to capture.
  TmuxPane pane("printf \\\"OLD TEXT ON THE SCREEN\\\\n\\\"; cd " + dir.Path() + "; LC_ALL=C.UTF-8 TERM=screen " +
                kRatemark + "; echo EXIT=\\$?; sleep 60");
  ASSERT_TRUE(pane.Started());
  std::string screen = pane.WaitFor("EXIT=");
  EXPECT_EQ(screen.find("OLD TEXT"), std::string::npos) << screen;
  EXPECT_EQ(screen.substr(0, screen.find('\n')), "1996年 7月22日") << screen;
  EXPECT_NE(screen.find("           9 月分 （アクセス時間）   0時間  5分  0秒  （金額）       40 円"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find(std::string(53, ' ') + "合計　￥         40 円\nEXIT=0"), std::string::npos) << screen;
  EXPECT_EQ(dir.Read("ACCESS.LOG"),
            Normal("PC-VAN", "96/07/22 14:00:00", "00:05:00") + ChargeField(40) + "\r\n");
}

}  // namespace
