// The key decoder on any bytes, as reads deliver them. The input: one byte
// of options (input charset, the terminal's own sequences, bytes from a
// terminal or from a pipe), then reads, each a length byte (its low four
// bits) and that many bytes; on a terminal, a length byte with its high bit
// set says the ESC wait ran out before the read (from a pipe it never
// does). Besides the checks on every key:
//  - a decoder that is also told at every other read that its wait ran out
//    gives the same keys: the wait means nothing unless an ESC is held;
//  - from a pipe nothing is swallowed: every ESC that opens no sequence
//    (is not followed by "[" or "O") is an ESC key;
//  - on a terminal, a string (OSC, DCS, SOS, PM, APC) put in where the
//    decoder stands between keys vanishes whole, changing no key.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string_view>
#include <vector>

#include "console/input_charset.h"
#include "console/key_codes.h"
#include "console/key_decoder.h"
#include "testing/fuzz_check.h"

namespace {

const char* const kCharsets[] = {"UTF-8", "SHIFT_JIS", "EUC-JP", "ISO-8859-1"};

InputCharset Charset(uint8_t options) { return InputCharset::ForCodeset(kCharsets[options % std::size(kCharsets)]); }

// Sequences a terminfo entry might give, some of them also the decoder's
// own forms.
TerminalKeys SomeTerminalKeys() {
  TerminalKeys keys;
  keys.Add("\x1bOA", kKeyUp);
  keys.Add("\x1b[1;2B", kKeyDown);
  keys.Add("\x1b[3~", kKeyIns);
  keys.Add("\x1b[[B", kKeyHelp);
  keys.Add("\x1b[208z", kKeyF10);
  keys.Add("\x1b[E", kKeyRollUp);
  return keys;
}

bool IsCommand(KeyCode code) {
  constexpr KeyCode kCommands[] = {kKeyEsc, kKeyReturn, kKeyRollUp, kKeyRollDown, kKeyIns, kKeyUp,
                                   kKeyLeft, kKeyRight, kKeyDown, kKeyHelp, kKeyF10, kKeyBackspace,
                                   kKeyOther};
  for (KeyCode command : kCommands) {
    if (code == command) return true;
  }
  return false;
}

void CheckKey(const DecodedKey& key) {
  if (key.kind == KeyKind::Interrupt) {
    FuzzCheck(key.code == CharacterKey(0x03) && key.character == 0, "an interrupt is not Ctrl-C");
    return;
  }
  if (key.code >> 8 == kCharacterScanCode) {
    const uint8_t low = KeyCharacter(key.code);
    FuzzCheck(low == 0 ? key.character == 0 || key.character >= 0x80 : key.character == low, "a character key's code and character differ");
    FuzzCheck(key.character <= 0x10FFFF && (key.character < 0xD800 || key.character > 0xDFFF),
              "a character key outside Unicode");
    return;
  }
  FuzzCheck(IsCommand(key.code), "a key that is neither a command nor a character");
  FuzzCheck(key.character == 0, "a command key with a character");
}

// Terminal strings as terminals send them, each ended by BEL or ST.
constexpr std::string_view kStrings[] = {
    "\x1b]11;rgb:0000/0000/0000\x07", "\x1b]0;title\x1b\\", "\x1bP1$r0m\x1b\\", "\x1bX sos \x1b\\",
    "\x1b^pm\x1b\\", "\x1b_app\x1b\\",
};

// Takes what the decoder holds; one byte makes a few keys at most, and a
// full queue would drop keys.
void Take(KeyDecoder& decoder, std::vector<DecodedKey>& keys) {
  DecodedKey key;
  size_t taken = 0;
  while (decoder.Next(key)) {
    CheckKey(key);
    keys.push_back(key);
    ++taken;
  }
  FuzzCheck(taken <= 8, "one byte made more keys than the queue is meant to hold");
}

void ExpectSameKeys(const std::vector<DecodedKey>& a, const std::vector<DecodedKey>& b, const char* what) {
  if (a == b) return;
  for (const auto* keys : {&a, &b}) {
    for (const DecodedKey& key : *keys) std::fprintf(stderr, " %04x", key.code);
    std::fputc('\n', stderr);
  }
  FuzzCheck(false, what);
}

// From a pipe: the ESC bytes that open no sequence.
size_t LoneEscapes(const std::vector<uint8_t>& bytes) {
  size_t count = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == 0x1B && (i + 1 == bytes.size() || (bytes[i + 1] != '[' && bytes[i + 1] != 'O'))) ++count;
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t options = data[0];
  const bool onTerminal = options & 0x20;
  KeyDecoder plain;
  KeyDecoder waited;
  KeyDecoder stringed;
  for (KeyDecoder* decoder : {&plain, &waited, &stringed}) {
    decoder->SetCharset(Charset(options));
    decoder->SetOnTerminal(onTerminal);
    if (options & 0x10) decoder->SetTerminalKeys(SomeTerminalKeys());
  }

  std::vector<DecodedKey> plainKeys;
  std::vector<DecodedKey> waitedKeys;
  std::vector<DecodedKey> stringedKeys;
  std::vector<uint8_t> fed;
  size_t reads = 0;
  size_t keysBeforeLast = 0;  // the plain keys before the last byte fed
  auto takeAll = [&] {
    Take(plain, plainKeys);
    Take(waited, waitedKeys);
    Take(stringed, stringedKeys);
  };
  for (size_t at = 1; at < size;) {
    const uint8_t header = data[at++];
    ++reads;
    if (onTerminal && (header & 0x80) && plain.WaitsAfterEsc()) {
      for (KeyDecoder* decoder : {&plain, &waited, &stringed}) decoder->WaitRanOut();
    } else if (reads % 2 == 0 && !waited.WaitsAfterEsc()) {
      waited.WaitRanOut();
    }
    takeAll();
    // A printable byte that came out as its own character key, and as
    // nothing else, left the decoder between keys.
    const bool betweenKeys = !fed.empty() && fed.back() >= 0x20 && fed.back() < 0x7F &&
                             plainKeys.size() == keysBeforeLast + 1 && plainKeys.back().code == CharacterKey(fed.back());
    if (onTerminal && betweenKeys) {
      for (char byte : kStrings[reads % std::size(kStrings)]) stringed.Feed(static_cast<uint8_t>(byte));
      DecodedKey key;
      FuzzCheck(!stringed.Next(key), "a terminal string made a key");
    }
    for (size_t end = std::min(size, at + (header & 0x0F)); at < end; ++at) {
      fed.push_back(data[at]);
      keysBeforeLast = plainKeys.size();
      for (KeyDecoder* decoder : {&plain, &waited, &stringed}) decoder->Feed(data[at]);
      takeAll();
    }
  }
  for (KeyDecoder* decoder : {&plain, &waited, &stringed}) decoder->InputEnded();
  takeAll();

  ExpectSameKeys(plainKeys, waitedKeys, "a wait that ran out with no ESC held changed the keys");
  ExpectSameKeys(plainKeys, stringedKeys, "a terminal string changed the keys around it");
  FuzzCheck(plainKeys.size() <= fed.size(), "more keys than bytes");
  if (!onTerminal) {
    const auto escapes = std::count_if(plainKeys.begin(), plainKeys.end(),
                                       [](const DecodedKey& key) { return key.code == kKeyEsc; });
    FuzzCheck(static_cast<size_t>(escapes) == LoneEscapes(fed), "from a pipe an ESC was not its own key");
  }
  FuzzCheck(!plain.WaitsAfterEsc(), "an ESC is still held after the input ended");

  // Whatever came before, the end of the input leaves nothing held.
  plain.Feed('x');
  std::vector<DecodedKey> after;
  Take(plain, after);
  FuzzCheck(after.size() == 1 && after[0].code == CharacterKey('x'), "the end of the input left bytes held");
  return 0;
}
