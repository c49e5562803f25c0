// hostset on a pseudo-terminal whose far side this test plays, as
// xterm-256color: a terminal that draws ambiguous-width characters one
// column wide, one that draws them two, and one that never answers the
// console's question about them. What each is sent for the first screen
// and for a changed label, and that keys typed around the answer count.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <string>

#include "console/test_terminal.h"
#include "testing/prepared_exec.h"
#include "tests/e2e_support.h"

namespace {

enum class Far { OneColumn, TwoColumns, Silent };

const char* Name(Far far) {
  return far == Far::OneColumn ? "one column" : far == Far::TwoColumns ? "two columns" : "no answer";
}

class FakeTerminal {
 public:
  // aroundAnswer: keys typed as the answer is sent, split at "|" about it.
  FakeTerminal(Far far, const std::string& dir, const std::string& aroundAnswer = "|")
      : far_(far),
        terminal_(far == Far::TwoColumns ? 2 : 1),
        aroundAnswer_(aroundAnswer),
        width_(far == Far::TwoColumns ? 2 : 1) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    const std::string slaveName = ptsname(master_);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ioctl(master_, TIOCSWINSZ, &size);
    const PreparedExec hostset(HOSTSET_BINARY, {}, {{"TERM", "xterm-256color"}, {"LC_ALL", "C.UTF-8"}});
    std::fflush(nullptr);
    child_ = fork();
    if (child_ == 0) {
      setsid();  // the terminal becomes the controlling one, as under a shell
      const int slave = open(slaveName.c_str(), O_RDWR);
      const int null = open("/dev/null", O_WRONLY);
      if (slave < 0 || null < 0 || chdir(dir.c_str()) != 0) _exit(126);
      dup2(slave, STDIN_FILENO);
      dup2(slave, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      hostset.Exec();
    }
  }
  ~FakeTerminal() {
    if (child_ > 0 && !ended_) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  bool Started() const { return child_ > 0; }
  const TestTerminal& Screen() const { return terminal_; }
  size_t BytesSoFar() const { return output_.size(); }
  bool Asked() const { return asked_; }

  // Reads what hostset writes, answering its question, until done holds
  // or 20 s pass.
  bool ShowsSoon(const std::function<bool(const TestTerminal&)>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done(terminal_)) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd output{master_, POLLIN, 0};
      if (poll(&output, 1, 100) <= 0) continue;
      char buffer[4096];
      const ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) {
        closed_ = true;  // the program's end closed the terminal
        return false;
      }
      // Fed whole each time, so a sequence or character cut between reads
      // is seen whole.
      output_.append(buffer, static_cast<size_t>(got));
      terminal_ = TestTerminal(width_);
      terminal_.Feed(output_);
      const std::string answer = terminal_.TakeAnswers();
      if (!answer.empty() && !asked_) {
        asked_ = true;
        const size_t split = aroundAnswer_.find('|');
        Type(aroundAnswer_.substr(0, split) + (far_ == Far::Silent ? "" : answer) + aroundAnswer_.substr(split + 1));
      }
    }
    return true;
  }

  void Type(const std::string& bytes) {
    if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) ADD_FAILURE() << "typing";
  }

  // Leaves without saving: ESC, then Y once the question shows. The exit
  // code, or -1 when it does not end within 20 s.
  int Leave() {
    Type("\x1b");
    if (!ShowsSoon([](const TestTerminal& screen) { return screen.Row(5).find("Ｙ／Ｎ") != std::string::npos; })) {
      return -1;
    }
    Type("y");
    ShowsSoon([](const TestTerminal&) { return false; });
    if (!closed_) return -1;
    int status = 0;
    ended_ = waitpid(child_, &status, 0) == child_;
    return ended_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  Far far_;
  TestTerminal terminal_;
  std::string aroundAnswer_;
  int master_ = -1;
  pid_t child_ = -1;
  bool ended_ = false;
  bool asked_ = false;
  bool closed_ = false;
  int width_;
  std::string output_;
};

bool FirstScreenShown(const TestTerminal& screen) {
  return screen.Row(24).find("3600（～２０km）") != std::string::npos && screen.Cursor() == TextPosition{4, 42};
}

// The carrier field made the new carrier's: its label, and the cursor on
// the new carrier's seconds.
bool NewCarrierShown(const TestTerminal& screen) {
  return screen.At(4, 42).glyph == "新" && screen.Cursor().column > 52;
}

// 36 seconds in the new carrier's seconds field, right of column 53.
bool Band3ShownForTheNewCarrier(const TestTerminal& screen) {
  if (screen.At(4, 42).glyph != "新") return false;
  for (int column = 54; column < kScreenColumns; ++column) {
    if (screen.At(4, column).glyph == "3" && screen.At(4, column + 1).glyph == "6") return true;
  }
  return false;
}

class HostsetRedraw : public ::testing::Test {
 protected:
  TempDir dir;
};

TEST_F(HostsetRedraw, OneColumnTerminalGetsOnlyWhatChangesAndOthersTheWholeRow) {
  for (const Far far : {Far::OneColumn, Far::TwoColumns, Far::Silent}) {
    FakeTerminal terminal(far, dir.Path());
    ASSERT_TRUE(terminal.Started());
    ASSERT_TRUE(terminal.ShowsSoon(FirstScreenShown)) << Name(far) << "\n" << terminal.Screen().Text();
    EXPECT_TRUE(terminal.Asked()) << Name(far);
    const size_t firstScreen = terminal.BytesSoFar();
    terminal.Type("2");
    ASSERT_TRUE(terminal.ShowsSoon(NewCarrierShown)) << Name(far) << "\n" << terminal.Screen().Text();
    const size_t change = terminal.BytesSoFar() - firstScreen;
    std::printf("%s: first screen %zu bytes, the carrier label changed %zu bytes\n", Name(far), firstScreen, change);
    if (far == Far::OneColumn) {
      EXPECT_LE(firstScreen, 2500u);
      EXPECT_LE(change, 60u);
    } else {
      EXPECT_GT(firstScreen, 4000u) << Name(far);
      EXPECT_GT(change, 150u) << Name(far) << ": the row may hold characters two columns wide";
    }
    EXPECT_EQ(terminal.Screen().Unknown(), "") << Name(far);
    EXPECT_EQ(terminal.Leave(), 0) << Name(far);
    EXPECT_EQ(terminal.Screen().Bells(), 1) << Name(far) << ": only leaving beeps";
  }
}

// "2" makes the row the new carrier's and moves to its seconds, "3" picks
// band 3 there: typed just before the answer and just after, or while no
// answer comes, they act in their order, and the answer is no key.
TEST_F(HostsetRedraw, KeysTypedAroundTheAnswerAreKept) {
  for (const Far far : {Far::OneColumn, Far::TwoColumns, Far::Silent}) {
    FakeTerminal terminal(far, dir.Path(), "2|3");
    ASSERT_TRUE(terminal.Started());
    ASSERT_TRUE(terminal.ShowsSoon(Band3ShownForTheNewCarrier)) << Name(far) << "\n" << terminal.Screen().Text();
    EXPECT_EQ(terminal.Leave(), 0) << Name(far);
    EXPECT_EQ(terminal.Screen().Bells(), 2) << Name(far) << ": the choice and leaving beep, and nothing else";
  }
}

// An answer that comes after the wait is dropped when it comes, not taken
// for a key: on the new carrier's seconds of its row any key but an
// arrow or a choice would send the cursor back to the carrier field, and
// Down then keep it there.
TEST_F(HostsetRedraw, LateAnswerIsNoKey) {
  FakeTerminal terminal(Far::Silent, dir.Path());
  ASSERT_TRUE(terminal.Started());
  ASSERT_TRUE(terminal.ShowsSoon(FirstScreenShown)) << terminal.Screen().Text();
  terminal.Type("2");
  ASSERT_TRUE(terminal.ShowsSoon(NewCarrierShown)) << terminal.Screen().Text();
  const int field = terminal.Screen().Cursor().column;
  terminal.Type("\x1b[1;3R\x1b[B");
  EXPECT_TRUE(terminal.ShowsSoon([&](const TestTerminal& screen) {
    return screen.At(4, 2).glyph == "1" && screen.Cursor() == TextPosition{4, field};
  })) << "row 1, the cursor on the same field";
  EXPECT_EQ(terminal.Leave(), 0);
  EXPECT_EQ(terminal.Screen().Bells(), 1) << "only leaving beeps";
}

}  // namespace
