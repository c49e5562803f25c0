// The key decoder on any bytes, as reads deliver them. The input: one byte
// of options (input charset, the terminal's own sequences), then reads,
// each a length byte (its low four bits) and that many bytes; a length
// byte with its high bit set says the ESC wait ran out before the read.
// Two decoders take the same bytes, one of them also told at every other
// read that its wait ran out: the wait means nothing unless a lone ESC is
// held, so both must give the same keys.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

#include "console/input_charset.h"
#include "console/key_codes.h"
#include "console/key_decoder.h"
#include "tests/fuzz_check.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t options = data[0];
  KeyDecoder plain;
  KeyDecoder waited;
  for (KeyDecoder* decoder : {&plain, &waited}) {
    decoder->SetCharset(Charset(options));
    if (options & 0x10) decoder->SetTerminalKeys(SomeTerminalKeys());
  }

  std::vector<DecodedKey> plainKeys;
  std::vector<DecodedKey> waitedKeys;
  size_t fed = 0;
  size_t reads = 0;
  for (size_t at = 1; at < size;) {
    const uint8_t header = data[at++];
    ++reads;
    if ((header & 0x80) && plain.WaitsAfterEsc()) {
      plain.WaitRanOut();
      waited.WaitRanOut();
    } else if (reads % 2 == 0 && !waited.WaitsAfterEsc()) {
      waited.WaitRanOut();
    }
    Take(plain, plainKeys);
    Take(waited, waitedKeys);
    for (size_t end = std::min(size, at + (header & 0x0F)); at < end; ++at, ++fed) {
      plain.Feed(data[at]);
      waited.Feed(data[at]);
      Take(plain, plainKeys);
      Take(waited, waitedKeys);
    }
  }
  plain.InputEnded();
  waited.InputEnded();
  Take(plain, plainKeys);
  Take(waited, waitedKeys);

  FuzzCheck(plainKeys == waitedKeys, "a wait that ran out with no ESC held changed the keys");
  FuzzCheck(plainKeys.size() <= fed, "more keys than bytes");
  FuzzCheck(!plain.WaitsAfterEsc(), "an ESC is still held after the input ended");

  // Whatever came before, the end of the input leaves nothing held.
  plain.Feed('x');
  std::vector<DecodedKey> after;
  Take(plain, after);
  FuzzCheck(after.size() == 1 && after[0].code == CharacterKey('x'), "the end of the input left bytes held");
  return 0;
}
