// The key source over real descriptors in this process: a pipe (off a
// terminal) and a pseudo-terminal (raw mode, the wait after a lone ESC).
#include "console/keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "console/terminal_input.h"

namespace {

using Clock = std::chrono::steady_clock;

int waits = 0;
void CountWait() { ++waits; }

void Write(int fd, const std::string& bytes) {
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

KeyCode NextCode(Keyboard& keyboard) {
  const KeyboardEvent event = keyboard.Next(CountWait);
  EXPECT_EQ(event.kind, KeyboardEventKind::Key);
  return event.key.code;
}

class Pipe {
 public:
  Pipe() {
    if (pipe(fds_) != 0) fds_[0] = fds_[1] = -1;
  }
  ~Pipe() {
    close(fds_[0]);
    if (fds_[1] >= 0) close(fds_[1]);
  }
  int Read() const { return fds_[0]; }
  int WriteEnd() const { return fds_[1]; }
  void CloseWriteEnd() {
    close(fds_[1]);
    fds_[1] = -1;
  }

 private:
  int fds_[2];
};

TEST(Keyboard, OffATerminalTheBytesAreDecodedAsTheyStand) {
  Pipe input;
  Keyboard keyboard;
  keyboard.UseDescriptor(input.Read());
  EXPECT_FALSE(keyboard.OnTerminal());
  Write(input.WriteEnd(), "\x1b[A");
  EXPECT_EQ(NextCode(keyboard), kKeyUp);
  // Only "[" and "O" open a sequence: nothing after ESC is swallowed.
  Write(input.WriteEnd(), "\x1b]0;\x07\x1by\r\n\x1a\x0c");
  // A piped Ctrl-Z stops nothing, and a piped Ctrl-L is a key.
  for (KeyCode code : {kKeyEsc, CharacterKey(']'), CharacterKey('0'), CharacterKey(';'), kKeyHelp, kKeyEsc,
                       CharacterKey('y'), kKeyReturn, CharacterKey(0x1a), CharacterKey(0x0c)}) {
    EXPECT_EQ(NextCode(keyboard), code);
  }
  input.CloseWriteEnd();
  EXPECT_EQ(keyboard.Next(CountWait).kind, KeyboardEventKind::Ended);
  EXPECT_EQ(keyboard.Next(CountWait).kind, KeyboardEventKind::Ended);
}

// A pipe's writer may pause anywhere: the keys are those of the bytes,
// however they came, and an ESC at the end of the input is the ESC key.
TEST(Keyboard, OffATerminalAnEscWaitsForTheNextByteOrTheEnd) {
  struct Case {
    std::vector<std::string> writes;  // with a pause after each
    std::vector<KeyCode> codes;
  };
  const Case cases[] = {
      {{"\x1b", "[B"}, {kKeyDown}},
      {{"\x1b[", "21~"}, {kKeyF10}},
      {{"\x1b", "y"}, {kKeyEsc, CharacterKey('y')}},
      {{"a\x1b", "\x1b", "OA"}, {CharacterKey('a'), kKeyEsc, kKeyUp}},
      {{"\x1b"}, {kKeyEsc}},
  };
  for (const Case& c : cases) {
    Pipe input;
    Keyboard keyboard;
    keyboard.UseDescriptor(input.Read());
    std::thread writer([&c, &input] {
      for (const std::string& bytes : c.writes) {
        Write(input.WriteEnd(), bytes);
        std::this_thread::sleep_for(std::chrono::milliseconds(Keyboard::kEscWaitMs * 3));
      }
      input.CloseWriteEnd();
    });
    std::vector<KeyCode> codes;
    for (KeyboardEvent event = keyboard.Next(CountWait); event.kind == KeyboardEventKind::Key;
         event = keyboard.Next(CountWait)) {
      codes.push_back(event.key.code);
    }
    writer.join();
    EXPECT_EQ(codes, c.codes) << c.writes.front();
  }
}

TEST(Keyboard, KeysReadTogetherArriveOneByOneAndNoneIsLost) {
  Pipe input;
  Keyboard keyboard;
  keyboard.UseDescriptor(input.Read());
  std::string paste;
  for (int i = 0; i < 300; ++i) paste += static_cast<char>('a' + i % 26);
  paste += "\x1b[21~\x03";
  Write(input.WriteEnd(), paste);
  input.CloseWriteEnd();
  for (int i = 0; i < 300; ++i) ASSERT_EQ(NextCode(keyboard), CharacterKey(static_cast<uint8_t>('a' + i % 26)));
  EXPECT_EQ(NextCode(keyboard), kKeyF10);
  EXPECT_EQ(keyboard.Next(CountWait).kind, KeyboardEventKind::Interrupt);
  EXPECT_EQ(keyboard.Next(CountWait).kind, KeyboardEventKind::Ended);
}

TEST(Keyboard, TestInputEndsWithoutWaiting) {
  Keyboard keyboard;
  keyboard.UseTestInput("\x1b[6~\x1b");
  waits = 0;
  EXPECT_EQ(NextCode(keyboard), kKeyRollUp);
  EXPECT_EQ(NextCode(keyboard), kKeyEsc);
  EXPECT_EQ(keyboard.Next(CountWait).kind, KeyboardEventKind::Ended);
  EXPECT_EQ(waits, 0);
}

class Pty {
 public:
  Pty() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
  }
  ~Pty() {
    RestoreTerminalInput();
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  bool Open() const { return slave_ >= 0; }
  int Master() const { return master_; }
  int Slave() const { return slave_; }

 private:
  int master_ = -1;
  int slave_ = -1;
};

TEST(Keyboard, OnATerminalALoneEscWaitsBriefly) {
  Pty pty;
  ASSERT_TRUE(pty.Open());
  termios before{};
  tcgetattr(pty.Slave(), &before);
  Keyboard keyboard;
  keyboard.UseDescriptor(pty.Slave(), false);
  ASSERT_TRUE(keyboard.OnTerminal());
  termios raw{};
  tcgetattr(pty.Slave(), &raw);
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(raw.c_iflag & (IXON | ICRNL), 0u);

  waits = 0;
  Write(pty.Master(), "\x1b");
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(NextCode(keyboard), kKeyEsc);
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  EXPECT_GE(waited, Keyboard::kEscWaitMs - 5);
  EXPECT_LT(waited, 1000);
  EXPECT_GE(waits, 1);  // the screen could be shown before each wait

  // A whole sequence, and Enter as the terminal sends it in raw mode.
  Write(pty.Master(), "\x1b[D\r\x13\x1a\x0c");
  EXPECT_EQ(NextCode(keyboard), kKeyLeft);
  EXPECT_EQ(NextCode(keyboard), kKeyReturn);
  EXPECT_EQ(NextCode(keyboard), kKeyF10);
  EXPECT_EQ(keyboard.Next(CountWait).kind, KeyboardEventKind::Stop);  // raw mode makes no SIGTSTP
  EXPECT_EQ(keyboard.Next(CountWait).kind, KeyboardEventKind::Repaint);  // Ctrl-L, as less and vim take it

  RestoreTerminalInput();
  termios after{};
  tcgetattr(pty.Slave(), &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
}

// A terminal's reply (here an OSC colour report) is no key, and Alt+y is one
// key without a character: neither can answer a question with "y".
TEST(Keyboard, OnATerminalRepliesAreSwallowedAndAltKeysAreOneKey) {
  Pty pty;
  ASSERT_TRUE(pty.Open());
  Keyboard keyboard;
  keyboard.UseDescriptor(pty.Slave(), false);
  ASSERT_TRUE(keyboard.OnTerminal());
  Write(pty.Master(), "\x1b]11;rgb:0000/0000/0000\x1b\\\x1bPq\x07\x1b\\\x1by\x1b\xe6\x97\xa5n");
  EXPECT_EQ(NextCode(keyboard), kKeyOther);
  EXPECT_EQ(NextCode(keyboard), kKeyOther);
  EXPECT_EQ(NextCode(keyboard), CharacterKey('n'));
}

}  // namespace
