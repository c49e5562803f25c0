// The question about ambiguous widths on a real (pseudo-)terminal whose far
// side this test plays: a terminal of each width that answers, one that
// never does, keys typed around the answer and before the question.
#include "console/ambiguous_width_query.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "console/console.h"
#include "console/test_child.h"
#include "console/test_terminal.h"

namespace {

TEST(CursorReport, IsTakenOutFromAmongKeys) {
  struct Case {
    const char* name;
    std::string bytes;
    int column;
    std::string left;
  };
  const Case cases[] = {
      {"alone", "\x1b[12;3R", 3, ""},
      {"between keys", "ab\x1b[1;5Rcd", 5, "abcd"},
      {"after an arrow", "\x1b[A\x1b[25;80R", 80, "\x1b[A"},
      {"only the first", "\x1b[1;3R\x1b[1;5R", 3, "\x1b[1;5R"},
      {"not yet whole", "x\x1b[2;", 0, "x\x1b[2;"},
      {"a move, not a report", "\x1b[1;2H", 0, "\x1b[1;2H"},
      {"no row", "\x1b[;3R", 0, "\x1b[;3R"},
      {"cut, then whole", "\x1b[\x1b[4;3R", 3, "\x1b["},
  };
  for (const Case& c : cases) {
    std::string bytes = c.bytes;
    EXPECT_EQ(TakeCursorReport(bytes), c.column) << c.name;
    EXPECT_EQ(bytes, c.left) << c.name;
  }
  EXPECT_EQ(WidthFromColumn(3), AmbiguousWidth::One);
  EXPECT_EQ(WidthFromColumn(5), AmbiguousWidth::Two);
  EXPECT_EQ(WidthFromColumn(4), AmbiguousWidth::Unknown) << "the two characters drawn differently";
  EXPECT_EQ(WidthFromColumn(0), AmbiguousWidth::Unknown);
}

enum class Far { AnswersOneColumn, AnswersTwoColumns, Silent };

struct Asked {
  std::string question;  // what the terminal got
  std::string result;    // the width, whether an answer is owed, what was typed, what is left queued
};

// The child asks on the terminal and reports; this process is the
// terminal: it answers (if it does) with `around` split about its answer.
Asked Ask(Far far, const std::string& typedAhead, const std::string& before, const std::string& after,
          TerminalCaps caps = TestCaps()) {
  Asked asked;
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return asked;
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  int report[2];
  if (slave < 0 || pipe(report) != 0) return asked;
  termios quiet{};
  tcgetattr(slave, &quiet);
  quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);  // only what the child writes is seen
  tcsetattr(slave, TCSANOW, &quiet);
  if (!typedAhead.empty() && write(master, typedAhead.data(), typedAhead.size()) < 0) return asked;
  // The terminal passes typed bytes on in a while: wait till they wait to be read.
  for (int queued = 0, round = 0; queued < static_cast<int>(typedAhead.size()) && round < 2000; ++round) {
    if (ioctl(slave, FIONREAD, &queued) != 0) break;
    if (queued < static_cast<int>(typedAhead.size())) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(master);
    const WidthAnswer answer = AskAmbiguousWidth(slave, slave, caps, OutputCharset(), 300);
    // What the terminal still holds for the next reader.
    termios modes{};
    tcgetattr(slave, &modes);
    modes.c_lflag &= static_cast<tcflag_t>(~ICANON);
    modes.c_cc[VMIN] = 0;
    modes.c_cc[VTIME] = 1;
    tcsetattr(slave, TCSANOW, &modes);
    std::string queued;
    char byte = 0;
    while (read(slave, &byte, 1) == 1) queued += byte;
    const std::string result = std::to_string(static_cast<int>(answer.width)) + (answer.answerOwed ? " owed" : "") +
                               " typed[" + answer.typed + "] queued[" + queued + "]";
    _exit(write(report[1], result.data(), result.size()) < 0 ? 1 : 0);
  }
  close(report[1]);
  TestTerminal terminal(far == Far::AnswersTwoColumns ? 2 : 1);
  // Until the child has reported: answer once asked.
  for (bool answered = false;;) {
    pollfd fds[2] = {{master, POLLIN, 0}, {report[0], POLLIN, 0}};
    if (poll(fds, 2, 10000) <= 0) break;
    if (fds[0].revents & POLLIN) {
      char buffer[256];
      const ssize_t got = read(master, buffer, sizeof buffer);
      if (got <= 0) break;
      asked.question.append(buffer, static_cast<size_t>(got));
      terminal.Feed(std::string_view(buffer, static_cast<size_t>(got)));
      const std::string answer = terminal.TakeAnswers();
      if (!answer.empty() && !answered) {
        answered = true;
        const std::string reply = before + (far == Far::Silent ? "" : answer) + after;
        if (write(master, reply.data(), reply.size()) < 0) break;
      }
      continue;
    }
    asked.result = ReadAll(report[0]);
    break;
  }
  EXPECT_EQ(ExitCode(child), 0);
  EXPECT_EQ(terminal.Row(1), "") << "the two characters are erased";
  for (int fd : {master, slave, report[0]}) close(fd);
  return asked;
}

TerminalCaps AskingCaps() {
  TerminalCaps caps = TestCaps();
  caps.u7 = "\x1b[6n";
  caps.u6 = "\x1b[%i%d;%dR";
  return caps;
}

TEST(AmbiguousWidthQuestion, TheAnswerTellsTheWidthAndKeysAroundItAreKept) {
  struct Case {
    const char* name;
    Far far;
    std::string before, after;
    std::string result;
  };
  const Case cases[] = {
      {"one column", Far::AnswersOneColumn, "", "", "1 typed[] queued[]"},
      {"two columns", Far::AnswersTwoColumns, "", "", "2 typed[] queued[]"},
      {"keys around the answer", Far::AnswersOneColumn, "1\x1b[A", "x", "1 typed[1\x1b[Ax] queued[]"},
      {"no answer", Far::Silent, "", "", "0 owed typed[] queued[]"},
      {"no answer, a key", Far::Silent, "k", "", "0 owed typed[k] queued[]"},
  };
  for (const Case& c : cases) {
    const Asked asked = Ask(c.far, "", c.before, c.after, AskingCaps());
    EXPECT_NE(asked.question.find("\x1b[6n"), std::string::npos) << c.name;
    EXPECT_EQ(asked.result, c.result) << c.name;
  }
}

TEST(AmbiguousWidthQuestion, NotAskedOverKeysTypedAheadNorWithoutAWayToAsk) {
  Asked asked = Ask(Far::AnswersOneColumn, "ahead\n", "", "", AskingCaps());
  EXPECT_EQ(asked.question, "");
  EXPECT_EQ(asked.result, "0 typed[] queued[ahead\n]");

  asked = Ask(Far::AnswersOneColumn, "", "", "", TestCaps());  // no u7
  EXPECT_EQ(asked.question, "");
  EXPECT_EQ(asked.result, "0 typed[] queued[]");

  TerminalCaps otherForm = AskingCaps();
  otherForm.u6 = "\x1b[%d;%dR";  // rows and columns from 0
  asked = Ask(Far::AnswersOneColumn, "", "", "", otherForm);
  EXPECT_EQ(asked.question, "");
}

// A program that reads keys but ends before it reads one, on a terminal
// that answers only after the wait: the answer, come before the end, does
// not stay for the shell.
TEST(AmbiguousWidthQuestion, LateAnswerDoesNotReachTheShellAfterAProgramThatReadNoKey) {
  if (!TerminfoKnowsXterm()) GTEST_SKIP() << "terminfo has no xterm entry";
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_TRUE(master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0);
  const std::string slaveName = ptsname(master);
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  ioctl(master, TIOCSWINSZ, &size);
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(master);
    setsid();
    const int terminal = open(slaveName.c_str(), O_RDWR);
    dup2(terminal, STDIN_FILENO);
    dup2(terminal, STDOUT_FILENO);
    setenv("LC_ALL", "C", 1);
    setenv("TERM", "xterm", 1);
    StartConsole(kScreenRows, ConsoleInput::Keys);
    OpenScreen();
    Print("drawn");
    RefreshScreen();
    char byte = 0;
    while (read(go[0], &byte, 1) < 0 && errno == EINTR) {
    }
    std::exit(0);  // the console's end runs
  }
  close(go[0]);
  const int slave = open(slaveName.c_str(), O_RDWR | O_NOCTTY);
  std::string output;
  TestTerminal terminal;
  for (bool answered = false; !answered;) {
    pollfd fds{master, POLLIN, 0};
    ASSERT_GT(poll(&fds, 1, 10000), 0) << output;
    char buffer[4096];
    const ssize_t got = read(master, buffer, sizeof buffer);
    ASSERT_GT(got, 0);
    output.append(buffer, static_cast<size_t>(got));
    terminal = TestTerminal();
    terminal.Feed(output);
    if (terminal.Row(1) == "drawn") {  // past the wait: the answer is late
      const std::string late = terminal.TakeAnswers();
      ASSERT_EQ(late, "\x1b[1;3R");
      ASSERT_EQ(write(master, late.data(), late.size()), static_cast<ssize_t>(late.size()));
      answered = true;
    }
  }
  ASSERT_EQ(write(go[1], "g", 1), 1);
  EXPECT_EQ(ExitCode(child), 0);  // what it writes at its end fits in the terminal's buffer
  fcntl(slave, F_SETFL, fcntl(slave, F_GETFL) | O_NONBLOCK);
  termios modes{};
  tcgetattr(slave, &modes);
  modes.c_lflag &= static_cast<tcflag_t>(~ICANON);
  tcsetattr(slave, TCSANOW, &modes);
  char left[64];
  EXPECT_LE(read(slave, left, sizeof left), 0) << "the answer was left for the shell";
  for (int fd : {master, slave, go[1]}) close(fd);
}

}  // namespace
