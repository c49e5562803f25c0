// Where keys come from: a test's bytes, standard input off a terminal (the
// bytes as they stand, an ESC decided by the byte after it or the end of
// input), or a terminal in raw mode, where a lone ESC waits about 50 ms for
// the rest of a sequence and terminal strings and Alt keys are known. Bytes read but not yet decoded
// stay here for the next key, so nothing typed ahead is lost.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/key_decoder.h"

// Stop: Ctrl-Z typed on a terminal, whose raw mode makes no SIGTSTP of it.
// Repaint: Ctrl-L typed on a terminal, the request to draw the screen again
// whole; piped, 0x0C is a key like any other.
enum class KeyboardEventKind { Key, Interrupt, Ended, Signal, Stop, Repaint };

struct KeyboardEvent {
  KeyboardEventKind kind = KeyboardEventKind::Ended;
  DecodedKey key;   // for Key
  int signal = 0;   // for Signal: SIGINT, SIGTERM or SIGHUP
};

class Keyboard {
 public:
  static constexpr int kEscWaitMs = 50;

  // The keys are these bytes, then the end of input; never waits.
  void UseTestInput(std::string_view bytes);
  // The keys come from fd: raw mode and terminfo's sequences when it is a
  // terminal (readTerminalKeys false keeps the decoder's own forms only).
  void UseDescriptor(int fd, bool readTerminalKeys = true);
  // Bytes read from the terminal before the keyboard was set up, taken
  // before any it reads; cursorReportOwed: the terminal still owes the
  // answer to a cursor position query, which is then no key.
  void KeepTypedAhead(std::string_view bytes, bool cursorReportOwed);
  bool HasSource() const { return source_ != Source::None; }
  bool OnTerminal() const { return source_ == Source::Terminal; }

  // The next key or what stops the keys. beforeWait runs before any wait
  // that may last, so the caller can show the screen first. A signal
  // recorded by the interrupt handlers comes before any key still held.
  KeyboardEvent Next(void (*beforeWait)());

 private:
  enum class Source { None, Test, Descriptor, Terminal };

  bool FillBuffer(void (*beforeWait)(), KeyboardEvent& stop);

  Source source_ = Source::None;
  int fd_ = -1;
  KeyDecoder decoder_;
  std::string testBytes_;
  std::string typedAhead_;
  size_t testPosition_ = 0;
  uint8_t buffer_[256] = {};
  size_t bufferLength_ = 0;
  size_t bufferPosition_ = 0;
  bool ended_ = false;
};
