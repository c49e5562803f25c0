// Terminal input bytes to the old machine's key codes, fed one byte at a
// time as reads deliver them, so a key split over two reads is still one
// key. Pure: the caller says when the short wait after a lone ESC ran out
// and when the input ended, so no clock and no terminal are needed.
//
// The map: ESC "[" or ESC "O" open a sequence (parameter bytes 0x20-0x3F,
// then a final byte 0x40-0x7E); the forms below, then the terminal's own
// terminfo sequences, give command or character keys, and any other
// complete sequence is kKeyOther. A byte outside 0x20-0x7E inside a
// sequence ends it as kKeyOther and is then decoded afresh.
//   arrows     ESC [ or ESC O, any parameters, then A B C D
//   INS        ESC [2~    ROLL DOWN ESC [5~    ROLL UP ESC [6~
//   f-10       ESC [21~   (parameters after ";" ignored)
//   HELP       ESC [11~, ESC [ P with any parameters, ESC [[A, ESC O P
//   RETURN     CR, LF, CR LF (one key), ESC O M
//   keypad     ESC O p..y the digits, ESC O j k l m n o X  * + , - . / =
//   Ctrl-G HELP, Ctrl-S f-10, Ctrl-E INS, 0x08 and 0x7F Backspace, Ctrl-C interrupt.
// Other bytes below 0x80 are character keys; a character of the input
// charset beyond ASCII is CharacterKey(0) with its Unicode value beside
// it, and each byte that starts no character is kKeyOther.
//
// After an ESC that opens no sequence:
//  - from a terminal: ESC "]" (OSC), "P" (DCS), "X" (SOS), "^" (PM) and "_"
//    (APC) open a string that is swallowed whole, up to ST (ESC "\"), or
//    BEL for OSC; an ESC inside it that is not ST ends it and is decoded
//    afresh, and a Ctrl-C ends it as the interrupt. ESC with any other byte
//    or character is one kKeyOther (Alt and that key); ESC ESC and ESC
//    Ctrl-C are the ESC key, then the second byte afresh.
//  - from a pipe: the ESC key, then the byte decoded afresh; nothing is
//    swallowed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "console/input_charset.h"
#include "console/key_codes.h"

enum class KeyKind : uint8_t { Key, Interrupt };

struct DecodedKey {
  KeyKind kind = KeyKind::Key;
  KeyCode code = kKeyOther;
  char32_t character = 0;  // Unicode value of a character key, 0 for others
  friend bool operator==(const DecodedKey&, const DecodedKey&) = default;
};

// A terminal's own sequence for a key, as its terminfo entry gives it.
struct KeySequence {
  static constexpr size_t kLongest = 16;
  std::array<uint8_t, kLongest> bytes{};
  uint8_t length = 0;
  KeyCode code = kKeyOther;
};

struct TerminalKeys {
  static constexpr size_t kMost = 16;
  std::array<KeySequence, kMost> sequences{};
  size_t count = 0;
  // Ignores sequences that open with neither ESC "[" nor ESC "O" (only those
  // open a sequence here), and too long ones.
  void Add(std::string_view bytes, KeyCode code);
};

class KeyDecoder {
 public:
  KeyDecoder() = default;  // UTF-8, no terminfo sequences
  void SetCharset(InputCharset charset) { charset_ = std::move(charset); }
  void SetTerminalKeys(const TerminalKeys& keys) { terminalKeys_ = keys; }
  // Bytes from a terminal (strings and Alt keys as above) or from a pipe,
  // the default.
  void SetOnTerminal(bool onTerminal) { onTerminal_ = onTerminal; }

  // The terminal was asked where its cursor is and has not answered yet: its
  // answer, ESC "[" row ";" column "R", is dropped when it comes, once, and
  // is no key.
  void AwaitCursorReport() { cursorReportAwaited_ = true; }

  // Take the keys with Next after each byte: one byte makes at most a few.
  void Feed(uint8_t byte);
  // The wait after a lone ESC (also one inside a string) ran out: it is the
  // ESC key.
  void WaitRanOut();
  // No byte will come: what is held becomes keys (a cut sequence one
  // kKeyOther, each byte of a cut character one kKeyOther).
  void InputEnded();

  // A lone ESC is held, and only time tells whether a sequence follows.
  bool WaitsAfterEsc() const { return state_ == State::Escape || state_ == State::StringEscape; }
  // Takes the oldest decoded key; false when none is ready.
  bool Next(DecodedKey& key);

 private:
  enum class State : uint8_t { Ground, Escape, Csi, Ss3, Multibyte, String, StringEscape };
  // A decoded byte makes at most a few keys before the caller takes them.
  static constexpr size_t kQueueSize = 16;
  static constexpr size_t kLongestKept = 32;  // of a sequence; longer ones still end as one key

  void Decode(uint8_t byte);
  void DecodeGround(uint8_t byte);
  void DecodeEscape(uint8_t byte);
  void DecodeString(uint8_t byte);
  void StartEscape();
  void DecodeSequence(uint8_t byte);
  void DecodeMultibyte(uint8_t byte);
  void StartMultibyte(uint8_t byte, bool afterEsc = false);
  void EndSequence(uint8_t final);
  KeyCode SequenceKey(uint8_t final) const;
  KeyCode TerminalKey() const;
  bool IsCursorReport() const;
  void Emit(KeyCode code, char32_t character = 0, KeyKind kind = KeyKind::Key);
  void Keep(uint8_t byte);

  State state_ = State::Ground;
  bool afterCr_ = false;  // an LF right after CR belongs to its RETURN
  bool onTerminal_ = false;
  bool belEndsString_ = false;  // the string is an OSC
  bool altCharacter_ = false;   // the character being decoded came after ESC
  bool cursorReportAwaited_ = false;
  std::array<uint8_t, kLongestKept> sequence_{};
  size_t sequenceLength_ = 0;  // may exceed kLongestKept; bytes beyond are not kept
  std::array<uint8_t, InputCharset::kLongestCharacter> multibyte_{};
  size_t multibyteLength_ = 0;
  std::array<DecodedKey, kQueueSize> queue_{};
  size_t queueHead_ = 0;
  size_t queueCount_ = 0;
  InputCharset charset_;
  TerminalKeys terminalKeys_;
};
