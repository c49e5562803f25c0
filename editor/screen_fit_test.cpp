#include "editor/screen_fit.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// A pseudo-terminal of a given window size; the far end is what a program
// would have as its standard output.
class PseudoTerminal {
 public:
  PseudoTerminal(int rows, int columns) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    if (slave_ >= 0) ioctl(slave_, TIOCSWINSZ, &size);
  }
  ~PseudoTerminal() {
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  int Slave() const { return slave_; }

 private:
  int master_ = -1;
  int slave_ = -1;
};

TEST(ScreenFitTest, TheTerminalMustHoldEightyByTwentyFive) {
  struct Case {
    int rows;
    int columns;
    bool fits;
  };
  const Case cases[] = {{25, 80, true}, {50, 132, true}, {24, 80, false}, {25, 79, false}, {10, 40, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns));
    PseudoTerminal terminal(c.rows, c.columns);
    ASSERT_GE(terminal.Slave(), 0);
    TerminalSize size{};
    EXPECT_EQ(TerminalFitsScreen(terminal.Slave(), size), c.fits);
    EXPECT_EQ(size.rows, c.rows);
    EXPECT_EQ(size.columns, c.columns);
  }
}

TEST(ScreenFitTest, NoTerminalNeedsNoSize) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  TerminalSize size{};
  EXPECT_TRUE(TerminalFitsScreen(fds[1], size));
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
