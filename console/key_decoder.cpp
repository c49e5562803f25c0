// A small state machine: ground, after ESC, inside ESC "[" or ESC "O",
// inside a character of the input charset, and inside a terminal's string
// (and just after an ESC there). Byte positions in a held
// sequence count from 0 at its ESC.
#include "console/key_decoder.h"

#include <algorithm>

namespace {

// Turns the bytes a terminal sends into key codes. Feed passes each byte to Decode, which picks
// the handler for the current state; the handler holds the byte, changes state or emits a key into
// a small ring, from which the caller takes keys with Next. A byte that cannot belong to an ESC
// "[" or ESC "O" sequence breaks it off and is decoded again from the ground state. An ESC alone
// looks like the start of a sequence, so WaitRanOut and InputEnded exist to settle it.
constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kLf = 0x0A;
constexpr uint8_t kCtrlC = 0x03;
constexpr uint8_t kBel = 0x07;

// What follows ESC to open a string on a terminal: OSC, DCS, SOS, PM, APC.
constexpr uint8_t kStringOpeners[] = {']', 'P', 'X', '^', '_'};

struct ByteKey {
  uint8_t byte;
  KeyCode code;
};

// Single bytes that are not their own character key.
constexpr ByteKey kControlKeys[] = {
    {kCr, kKeyReturn}, {kLf, kKeyReturn}, {0x07, kKeyHelp},      {0x13, kKeyF10},      {0x05, kKeyIns},
    {0x08, kKeyBackspace}, {0x7F, kKeyBackspace},
};

// Final bytes after ESC "[" or ESC "O", whatever the parameters.
constexpr ByteKey kArrowFinals[] = {
    {'A', kKeyUp}, {'B', kKeyDown}, {'C', kKeyRight}, {'D', kKeyLeft},
};

// Final bytes after ESC "O" alone: the keypad in its transmit mode.
constexpr ByteKey kSs3Finals[] = {
    {'P', kKeyHelp},           {'M', kKeyReturn},         {'j', CharacterKey('*')}, {'k', CharacterKey('+')},
    {'l', CharacterKey(',')}, {'m', CharacterKey('-')}, {'n', CharacterKey('.')}, {'o', CharacterKey('/')},
    {'X', CharacterKey('=')},
};

// ESC "[" number "~": the number before any ";".
struct NumberKey {
  int number;
  KeyCode code;
};
constexpr NumberKey kTildeKeys[] = {
    {2, kKeyIns}, {5, kKeyRollDown}, {6, kKeyRollUp}, {11, kKeyHelp}, {21, kKeyF10},
};

// kKeyOther doubles as "not in the table", so no table may hold it as a code.
template <size_t N>
KeyCode Find(const ByteKey (&table)[N], uint8_t byte) {
  for (const ByteKey& entry : table) {
    if (entry.byte == byte) return entry.code;
  }
  return kKeyOther;
}

bool IsParameter(uint8_t byte) { return byte >= 0x20 && byte <= 0x3F; }
bool IsFinal(uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }

// Gives a sequence's key its character: 0x8031 gives '1', while a command key gives 0.
char32_t CharacterOf(KeyCode code) {
  return code >> 8 == kCharacterScanCode ? KeyCharacter(code) : 0;
}

}  // namespace

// Entries that do not fit are dropped silently: a full table, fewer than three bytes, too many, or
// a start other than ESC "[" or ESC "O".
void TerminalKeys::Add(std::string_view bytes, KeyCode code) {
  if (count == kMost || bytes.size() < 3 || bytes.size() > KeySequence::kLongest) return;
  if (static_cast<uint8_t>(bytes[0]) != kEsc || (bytes[1] != '[' && bytes[1] != 'O')) return;
  KeySequence& sequence = sequences[count++];
  std::copy(bytes.begin(), bytes.end(), sequence.bytes.begin());
  sequence.length = static_cast<uint8_t>(bytes.size());
  sequence.code = code;
}

void KeyDecoder::Feed(uint8_t byte) {
  // CR LF is one RETURN. The flag lasts for a single byte, so CR, "a", LF still gives two.
  const bool endsCrLf = afterCr_ && byte == kLf;
  afterCr_ = false;
  if (endsCrLf) return;
  Decode(byte);
}

void KeyDecoder::WaitRanOut() {
  if (!WaitsAfterEsc()) return;
  // From here the ESC is a key of its own, and a "[" that arrives later is a plain character.
  state_ = State::Ground;
  Emit(kKeyEsc);
}

void KeyDecoder::InputEnded() {
  afterCr_ = false;
  switch (state_) {
    case State::Ground:
      break;
    case State::Escape:
    case State::StringEscape:
      Emit(kKeyEsc);
      break;
    case State::String:
      break;
    case State::Csi:
    case State::Ss3:
      Emit(kKeyOther);
      break;
    case State::Multibyte:
      // One key for each held byte, since none of them became a character.
      for (size_t i = 0; i < multibyteLength_; ++i) Emit(kKeyOther);
      break;
  }
  state_ = State::Ground;
}

bool KeyDecoder::Next(DecodedKey& key) {
  if (queueCount_ == 0) return false;
  key = queue_[queueHead_];
  queueHead_ = (queueHead_ + 1) % kQueueSize;
  --queueCount_;
  return true;
}

void KeyDecoder::Decode(uint8_t byte) {
  switch (state_) {
    case State::Ground:
      DecodeGround(byte);
      break;
    case State::Escape:
      DecodeEscape(byte);
      break;
    case State::Csi:
    case State::Ss3:
      DecodeSequence(byte);
      break;
    case State::Multibyte:
      DecodeMultibyte(byte);
      break;
    case State::String:
    case State::StringEscape:
      DecodeString(byte);
      break;
  }
}

void KeyDecoder::StartEscape() {
  state_ = State::Escape;
  sequenceLength_ = 0;
  Keep(kEsc);
}

void KeyDecoder::DecodeEscape(uint8_t byte) {
  if (byte == '[' || byte == 'O') {
    Keep(byte);
    state_ = byte == '[' ? State::Csi : State::Ss3;
    return;
  }
  // Set before anything is emitted or decoded again, so that the byte is read from the ground
  // state and not as another byte after ESC.
  state_ = State::Ground;
  // Off a terminal there is no Alt key to allow for, so ESC "a" is two keys, ESC and then "a".
  if (!onTerminal_ || byte == kEsc || byte == kCtrlC) {
    Emit(kKeyEsc);
    Decode(byte);
  } else if (std::find(std::begin(kStringOpeners), std::end(kStringOpeners), byte) != std::end(kStringOpeners)) {
    state_ = State::String;
    // BEL closes only a string opened by ESC "]"; in the others it is skipped like the rest of the
    // contents.
    belEndsString_ = byte == ']';
  } else if (byte >= 0x80) {
    // Alt with a character beyond ASCII: all its bytes are gathered first, so that it gives one
    // kKeyOther and not one for each byte.
    StartMultibyte(byte, true);
  } else {
    Emit(kKeyOther);  // Alt and a key
  }
}

// Nothing of a string is kept: only its end matters.
void KeyDecoder::DecodeString(uint8_t byte) {
  if (state_ == State::StringEscape) {
    state_ = State::Ground;
    if (byte == '\\') return;  // ST
    // An ESC without a backslash ends the string and starts a sequence of its own, so ESC "[" "A"
    // here still gives the up key.
    StartEscape();
    Decode(byte);
  } else if (byte == kEsc) {
    state_ = State::StringEscape;
  } else if (byte == kCtrlC) {
    state_ = State::Ground;
    Decode(byte);
  } else if (byte == kBel && belEndsString_) {
    state_ = State::Ground;
  }
}

void KeyDecoder::DecodeGround(uint8_t byte) {
  if (byte == kEsc) {
    StartEscape();
  } else if (byte == kCtrlC) {
    Emit(CharacterKey(byte), 0, KeyKind::Interrupt);
  } else if (const KeyCode control = Find(kControlKeys, byte); control != kKeyOther) {
    Emit(control);
    afterCr_ = byte == kCr;
  } else if (byte < 0x80) {
    Emit(CharacterKey(byte), byte);
  } else {
    StartMultibyte(byte);
  }
}

void KeyDecoder::DecodeSequence(uint8_t byte) {
  // "[" right after ESC "[" is the console's F1-F5 form, not a final byte.
  const bool bracket = state_ == State::Csi && sequenceLength_ == 2 && byte == '[';
  if (IsParameter(byte) || bracket) {
    Keep(byte);
  } else if (IsFinal(byte)) {
    Keep(byte);
    EndSequence(byte);
  } else {
    // A control byte or one above 0x7E cannot belong to the sequence. It is decoded afresh, so
    // Ctrl-C still interrupts halfway through.
    state_ = State::Ground;
    Emit(kKeyOther);
    Decode(byte);
  }
}

void KeyDecoder::EndSequence(uint8_t final) {
  // Swallowed only while a report is awaited, and only once, because xterm sends the same form for
  // a key: ESC "[1;2R" is Shift-F3.
  if (cursorReportAwaited_ && IsCursorReport()) {
    cursorReportAwaited_ = false;
    state_ = State::Ground;
    return;
  }
  // Looked up before the state is reset, since SequenceKey tells ESC "[" from ESC "O" by it. The
  // built-in codes win over the terminal's own list.
  KeyCode code = SequenceKey(final);
  if (code == kKeyOther) code = TerminalKey();
  state_ = State::Ground;
  Emit(code, CharacterOf(code));
}

// ESC "[" digits ";" digits "R", as kept.
bool KeyDecoder::IsCursorReport() const {
  // The length check comes first: the length counts bytes that were not stored, so the last index
  // could lie outside the array.
  if (state_ != State::Csi || sequenceLength_ > kLongestKept || sequence_[sequenceLength_ - 1] != 'R') return false;
  int digits = 0;
  int separators = 0;
  // Skips ESC "[" and stops before the "R". "5;10" passes with one separator and digits on both
  // sides; ";10" fails at the separator.
  for (size_t i = 2; i + 1 < sequenceLength_; ++i) {
    if (sequence_[i] == ';') {
      if (digits == 0 || ++separators > 1) return false;
      digits = 0;
    } else if (sequence_[i] >= '0' && sequence_[i] <= '9') {
      ++digits;
    } else {
      return false;
    }
  }
  return separators == 1 && digits > 0;
}

KeyCode KeyDecoder::SequenceKey(uint8_t final) const {
  const size_t kept = std::min(sequenceLength_, kLongestKept);
  if (state_ == State::Ss3) {
    if (const KeyCode arrow = Find(kArrowFinals, final); arrow != kKeyOther) return arrow;
    // The keypad digits run from 'p' to 'y': ESC "Oq" is 'q' - 'p' = 1, the key '1'.
    if (final >= 'p' && final <= 'y') return CharacterKey(static_cast<uint8_t>('0' + (final - 'p')));
    return Find(kSs3Finals, final);
  }
  if (kept >= 3 && sequence_[2] == '[') return final == 'A' ? kKeyHelp : kKeyOther;
  if (const KeyCode arrow = Find(kArrowFinals, final); arrow != kKeyOther) return arrow;
  if (final == 'P') return kKeyHelp;
  if (final != '~') return kKeyOther;
  int number = 0;
  size_t i = 2;
  // The limit keeps the number below 10000. A longer one stops on a digit, so numberEnds is false
  // and the key is unknown; "21;5~" stops at the ";" with 21, which is F10.
  for (; i < kept && sequence_[i] >= '0' && sequence_[i] <= '9' && number < 1000; ++i) {
    number = number * 10 + (sequence_[i] - '0');
  }
  const bool numberEnds = i > 2 && i < kept && (sequence_[i] == ';' || sequence_[i] == '~');
  if (!numberEnds) return kKeyOther;
  for (const NumberKey& entry : kTildeKeys) {
    if (entry.number == number) return entry.code;
  }
  return kKeyOther;
}

KeyCode KeyDecoder::TerminalKey() const {
  for (size_t k = 0; k < terminalKeys_.count; ++k) {
    const KeySequence& known = terminalKeys_.sequences[k];
    // Comparing lengths first keeps a known sequence from matching the start of a longer one.
    if (known.length == sequenceLength_ &&
        std::equal(known.bytes.begin(), known.bytes.begin() + known.length, sequence_.begin())) {
      return known.code;
    }
  }
  return kKeyOther;
}

void KeyDecoder::StartMultibyte(uint8_t byte, bool afterEsc) {
  state_ = State::Multibyte;
  multibyteLength_ = 0;
  altCharacter_ = afterEsc;
  DecodeMultibyte(byte);
}

void KeyDecoder::DecodeMultibyte(uint8_t byte) {
  multibyte_[multibyteLength_++] = byte;
  char32_t codePoint = 0;
  MultibyteStatus status = charset_.Decode(multibyte_.data(), multibyteLength_, codePoint);
  // The buffer is full, so waiting for another byte would write past its end.
  if (status == MultibyteStatus::Incomplete && multibyteLength_ == multibyte_.size()) {
    status = MultibyteStatus::Invalid;
  }
  if (status == MultibyteStatus::Incomplete) return;
  state_ = State::Ground;
  if (status == MultibyteStatus::Complete && altCharacter_) {
    Emit(kKeyOther);
    return;
  }
  if (status == MultibyteStatus::Complete) {
    // The code has room for one byte only, so a character beyond ASCII travels in the separate
    // character field.
    Emit(codePoint < 0x80 ? CharacterKey(static_cast<uint8_t>(codePoint)) : CharacterKey(0), codePoint);
    return;
  }
  // The lead byte starts no character; the bytes after it are decoded afresh.
  Emit(kKeyOther);
  // Copied out because decoding these bytes may start a new character in multibyte_. E6 97 "a"
  // gives kKeyOther for E6, another for 97, and then "a".
  std::array<uint8_t, InputCharset::kLongestCharacter> rest{};
  const size_t restLength = multibyteLength_ - 1;
  std::copy(multibyte_.begin() + 1, multibyte_.begin() + static_cast<std::ptrdiff_t>(multibyteLength_),
            rest.begin());
  for (size_t i = 0; i < restLength; ++i) Decode(rest[i]);
}

void KeyDecoder::Emit(KeyCode code, char32_t character, KeyKind kind) {
  if (queueCount_ == kQueueSize) return;  // the caller takes keys after each byte
  // The free slot lies queueCount_ places after the oldest key, wrapping at the end of the array.
  queue_[(queueHead_ + queueCount_) % kQueueSize] = DecodedKey{kind, code, character};
  ++queueCount_;
}

void KeyDecoder::Keep(uint8_t byte) {
  if (sequenceLength_ < kLongestKept) sequence_[sequenceLength_] = byte;
  // Counts on even when the byte is not stored, so that an overlong sequence can be told from one
  // that just fits.
  ++sequenceLength_;
}
