// The terminal forms are those the key decoder knows without terminfo.
#include "tools/key_script.h"

namespace {

struct NamedKey {
  std::string_view name;
  std::string_view bytes;
};

// None of these byte strings is empty, which ParseKeyScript relies on when it looks at the first
// byte.
constexpr NamedKey kNamedKeys[] = {
    {"ESC", "\x1b"},         {"RETURN", "\r"},       {"ROLLUP", "\x1b[6~"}, {"ROLLDOWN", "\x1b[5~"},
    {"INS", "\x1b[2~"},      {"UP", "\x1b[A"},       {"LEFT", "\x1b[D"},    {"RIGHT", "\x1b[C"},
    {"DOWN", "\x1b[B"},      {"HELP", "\x1b[11~"},   {"F10", "\x1b[21~"},   {"BS", "\x7f"},
    {"LT", "<"},
};

// Names match exactly, case included; null means there is no such key. The pointer is into the
// constant table, so it stays valid.
const NamedKey* FindKey(std::string_view name) {
  for (const NamedKey& key : kNamedKeys) {
    if (key.name == name) return &key;
  }
  return nullptr;
}

bool StartsUtf8Character(unsigned char byte) { return (byte & 0xC0) != 0x80; }

// After a lone ESC the decoder reads "[" and "O" as the start of a sequence.
bool JoinsEsc(bool afterEsc, char next, std::string& error) {
  if (!afterEsc || (next != '[' && next != 'O')) return false;
  error = "<ESC> before \"[\" or \"O\" would read as one key sequence";
  return true;
}

}  // namespace

// Takes one named key or one byte of text per round. On failure keys may hold the part already
// read, so go by the return value; error is written only on failure.
bool ParseKeyScript(std::string_view script, KeyScript& keys, std::string& error) {
  keys = KeyScript{};
  bool afterEsc = false;
  while (!script.empty()) {
    const auto byte = static_cast<unsigned char>(script.front());
    if (byte == '<') {
      const size_t close = script.find('>');
      if (close == std::string_view::npos) {
        error = "unclosed \"<\" in the key script (a typed \"<\" is <LT>)";
        return false;
      }
      // For "<UP>" close is 3, so two bytes are taken from index 1.
      const std::string_view name = script.substr(1, close - 1);
      const NamedKey* key = FindKey(name);
      if (key == nullptr) {
        error = "unknown key <" + std::string(name) + "> in the key script";
        return false;
      }
      // "<ESC><UP>" passes, because the bytes of UP begin with ESC and not with "[".
      if (JoinsEsc(afterEsc, key->bytes.front(), error)) return false;
      keys.bytes += key->bytes;
      ++keys.keyCount;
      // Only the bare ESC key sets this; the other sequences that begin with ESC are already
      // complete.
      afterEsc = key->bytes == "\x1b";
      script.remove_prefix(close + 1);
      continue;
    }
    if (byte < 0x20 || byte == 0x7f) {
      error = "a control character in the key script: name the key instead";
      return false;
    }
    if (JoinsEsc(afterEsc, script.front(), error)) return false;
    keys.bytes += script.front();
    // Bytes are copied one at a time but counted once a character: the three bytes of "東" add one
    // key, as its two continuation bytes are passed over.
    if (StartsUtf8Character(byte)) ++keys.keyCount;
    afterEsc = false;
    script.remove_prefix(1);
  }
  return true;
}
