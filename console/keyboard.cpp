// Bytes go into the decoder one at a time, and only until it has a key, so
// the rest of a read waits in the buffer for the next call.
#include "console/keyboard.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>

#include "console/input_charset.h"
#include "signals/interrupt.h"
#include "console/terminal_input.h"
#include "console/terminal_keys.h"

namespace {

constexpr uint8_t kCtrlL = 0x0C;
constexpr uint8_t kCtrlZ = 0x1A;

}  // namespace

void Keyboard::UseTestInput(std::string_view bytes) {
  *this = Keyboard();
  source_ = Source::Test;
  testBytes_.assign(bytes);
  decoder_.SetCharset(InputCharset::FromLocale());
}

void Keyboard::UseDescriptor(int fd, bool readTerminalKeys) {
  *this = Keyboard();
  fd_ = fd;
  source_ = Source::Descriptor;
  decoder_.SetCharset(InputCharset::FromLocale());
  if (isatty(fd) == 0 || !EnterRawInput(fd)) return;
  source_ = Source::Terminal;
  decoder_.SetOnTerminal(true);
  if (readTerminalKeys) {
    TerminalKeys keys;
    ReadTerminalKeys(fd, keys);
    decoder_.SetTerminalKeys(keys);
  }
}

void Keyboard::KeepTypedAhead(std::string_view bytes, bool cursorReportOwed) {
  typedAhead_.assign(bytes);
  if (cursorReportOwed && source_ == Source::Terminal) decoder_.AwaitCursorReport();
}

KeyboardEvent Keyboard::Next(void (*beforeWait)()) {
  for (;;) {
    if (PendingSignal() != 0) return {KeyboardEventKind::Signal, {}, PendingSignal()};
    DecodedKey key;
    if (decoder_.Next(key)) {
      if (key.kind == KeyKind::Interrupt) return {KeyboardEventKind::Interrupt, key, 0};
      if (source_ == Source::Terminal && key.code == CharacterKey(kCtrlZ)) return {KeyboardEventKind::Stop, key, 0};
      if (source_ == Source::Terminal && key.code == CharacterKey(kCtrlL)) return {KeyboardEventKind::Repaint, key, 0};
      return {KeyboardEventKind::Key, key, 0};
    }
    if (ended_) return {KeyboardEventKind::Ended, {}, 0};
    if (bufferPosition_ < bufferLength_) {
      decoder_.Feed(buffer_[bufferPosition_++]);
      continue;
    }
    KeyboardEvent stop;
    if (!FillBuffer(beforeWait, stop)) return stop;
  }
}

// False, with stop set, when the input cannot go on.
bool Keyboard::FillBuffer(void (*beforeWait)(), KeyboardEvent& stop) {
  bufferPosition_ = 0;
  bufferLength_ = 0;
  if (source_ == Source::None || source_ == Source::Test) {
    const size_t left = testBytes_.size() - testPosition_;
    if (left == 0) {
      // No wait in a test: a lone ESC at the end is the ESC key.
      decoder_.InputEnded();
      ended_ = true;
      return true;
    }
    bufferLength_ = left < sizeof buffer_ ? left : sizeof buffer_;
    for (size_t i = 0; i < bufferLength_; ++i) buffer_[i] = static_cast<uint8_t>(testBytes_[testPosition_ + i]);
    testPosition_ += bufferLength_;
    return true;
  }
  if (!typedAhead_.empty()) {
    bufferLength_ = std::min(typedAhead_.size(), sizeof buffer_);
    typedAhead_.copy(reinterpret_cast<char*>(buffer_), bufferLength_);
    typedAhead_.erase(0, bufferLength_);
    return true;
  }
  // Off a terminal an ESC waits for the next byte or the end, however late:
  // a pipe's writer may pause anywhere.
  const int waitMs = decoder_.WaitsAfterEsc() && source_ == Source::Terminal ? kEscWaitMs : -1;
  if (beforeWait != nullptr) beforeWait();
  const InputRead read = ReadInput(fd_, buffer_, sizeof buffer_, waitMs);
  switch (read.status) {
    case InputStatus::Bytes:
      bufferLength_ = read.count;
      return true;
    case InputStatus::TimedOut:
      decoder_.WaitRanOut();
      return true;
    case InputStatus::Woken:
      return true;  // no bytes: the next wait comes after beforeWait again
    case InputStatus::Ended:
      // A raw terminal has no end of input: it was hung up.
      if (source_ == Source::Terminal) {
        stop = {KeyboardEventKind::Signal, {}, SIGHUP};
        return false;
      }
      decoder_.InputEnded();
      ended_ = true;
      return true;
    case InputStatus::HungUp:
      stop = {KeyboardEventKind::Signal, {}, SIGHUP};
      return false;
    case InputStatus::Signal:
      stop = {KeyboardEventKind::Signal, {}, read.signal};
      return false;
  }
  return true;
}
