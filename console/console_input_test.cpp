// The console's key operations as the programs call them: in memory with
// test input, and in a child whose standard input is a pipe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "console/screen_text.h"
#include "console/test_child.h"

namespace {

// The in-memory cases queue bytes with SetTestInput and check the keys, the line read and the
// screen model; running out of that input ends the process, so that case is a death test. RunPiped
// instead forks a child with all three standard streams on pipes, sends the keys, closes the pipe
// and collects what came out. PromptForever, which that child runs, has no way out of its own
// loop, so the end of input or a Ctrl-C has to end it.
TEST(ConsoleInput, ReadKeyAndReadCharTakeOneKeyEach) {
  SetTestInput("1\x1bOq\x1b[A\x1b[21~\xe6\x97\xa5\r\x1b" "a\x1a");
  EXPECT_EQ(ReadKey(), CharacterKey('1'));
  EXPECT_EQ(ReadKey(), CharacterKey('1'));  // the keypad's 1
  EXPECT_EQ(ReadChar(), 0);                 // an arrow gives no digit
  EXPECT_EQ(ReadChar(), 0);                 // nor does F10
  EXPECT_EQ(ReadChar(), 0);                 // nor a character beyond ASCII
  EXPECT_EQ(ReadChar(), 13);                // RETURN
  EXPECT_EQ(ReadChar(), 27);                // ESC
  EXPECT_EQ(ReadChar(), 'a');
  EXPECT_EQ(ReadKey(), CharacterKey(0x1a));  // Ctrl-Z is a key like any other
}

TEST(ConsoleInput, ReadLineEchoesAndTypedAheadKeysSurviveDiscardInput) {
  ClearScreen();
  SetTextPosition(4, 6);
  SetTextColor(6);
  SetTestInput("name\x7f" "E\xef\xbc\xa1\r\n" "2\x1b[B");
  char line[82];
  // 0x7F takes back the "e", and the full-width A is stored as the two Shift-JIS bytes 82 60, so
  // the length is 4 + 2 = 6.
  EXPECT_EQ(ReadLine(line, sizeof line), 6u);
  EXPECT_STREQ(line, "namE\x82\x60");
  const ScreenModel& screen = CurrentScreen();
  EXPECT_EQ(screen.At(4, 6).byte, 'n');
  EXPECT_EQ(screen.At(4, 6).attribute.colour, 6);
  EXPECT_EQ(screen.At(4, 10).kind, CellKind::Lead);
  // The screen's cursor has moved six columns, 6 + 6 = 12, while the text position is back where
  // the line began.
  EXPECT_EQ(screen.cursor, (TextPosition{4, 12}));
  EXPECT_EQ(GetTextPosition(), (TextPosition{4, 6}));
  DiscardInput();
  EXPECT_EQ(ReadKey(), CharacterKey('2'));  // the LF went with its CR
  EXPECT_EQ(ReadKey(), kKeyDown);
  SetTextColor(7);
}

TEST(ConsoleInputDeathTest, EndOfTestInputEndsWithExitCodeOne) {
  EXPECT_EXIT(
      {
        SetTestInput("x");
        ReadKey();
        ReadKey();
      },
      ::testing::ExitedWithCode(1), "input ended");
}

TEST(ConsoleInputDeathTest, CtrlCEndsWith130) {
  EXPECT_EXIT(
      {
        SetTestInput("a\x03");
        if (ReadKey() == CharacterKey('a')) ReadKey();
        std::exit(0);
      },
      ::testing::ExitedWithCode(130), "");
}

struct PipedRun {
  int exitCode = -1;
  std::string output;
  std::string errors;
};

PipedRun RunPiped(void (*scenario)(), const std::string& keys) {
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return {};
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    // The child must not keep in[1]: while it held a write end of its own standard input, that
    // input would never end.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    setenv("LC_ALL", "C", 1);
    StartConsole();
    scenario();
    std::exit(0);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (write(in[1], keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) ADD_FAILURE() << "write";
  // Gives the child its end of input; without it PromptForever would wait for more keys and the
  // reads below would not finish.
  close(in[1]);
  PipedRun run;
  run.output = ReadAll(out[0]);
  run.errors = ReadAll(err[0]);
  close(out[0]);
  close(err[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // A child killed by a signal gives -1, so it cannot pass for one that exited with 130.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

void PromptForever() {
  OpenScreen();
  ClearScreen();
  Print("name? ");
  char line[10];
  for (;;) {
    ReadLine(line, sizeof line);
    Print("\n[");
    Print(line);
    Print("]\nkey? ");
    ReadKey();
  }
}

TEST(ConsoleInput, OffATerminalTheEndOfInputEndsTheProgram) {
  const PipedRun run = RunPiped(PromptForever, "abc\r\x1b");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.output, "name? abc\n[abc]\nkey?\n");
  EXPECT_NE(run.errors.find("input ended"), std::string::npos) << run.errors;
}

TEST(ConsoleInput, OffATerminalCtrlCEndsWithTheScreenAsItStands) {
  const PipedRun run = RunPiped(PromptForever, "ok\rxde\x03" "fg\r");
  EXPECT_EQ(run.exitCode, 130);
  // "x" answers the key prompt, "de" is echoed by the second ReadLine, and Ctrl-C ends the program
  // there, so "fg" never shows.
  EXPECT_EQ(run.output, "name? ok\n[ok]\nkey? de\n");
  EXPECT_EQ(run.errors, "");
}

}  // namespace
