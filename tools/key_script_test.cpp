/*
 * Checks that scripts turn into the expected terminal bytes and key count, and that scripts which
 * cannot be typed as written are refused with a reason.
 */
#include "tools/key_script.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyScript, NamesAndTextBecomeTerminalBytes) {
  struct Case {
    const char* script;
    std::string bytes;
    int keys;
  };
  // Bytes and keys are counted apart: "<INS>ab<RETURN>" is seven bytes but four keys. A ">"
  // outside a name is plain text.
  const Case cases[] = {
      {"", "", 0},
      {"<INS>ab<RETURN>", "\x1b[2~ab\r", 4},
      {"東京<BS>", "東京\x7f", 3},
      {"<F10><HELP><ROLLUP><ROLLDOWN>", "\x1b[21~\x1b[11~\x1b[6~\x1b[5~", 4},
      {"<UP><DOWN><LEFT><RIGHT>", "\x1b[A\x1b[B\x1b[D\x1b[C", 4},
      {"<ESC>y", "\x1by", 2},
      {"<ESC><LT>", "\x1b<", 2},
      {"<ESC><UP>", "\x1b\x1b[A", 2},
      {"a>b", "a>b", 3},
  };
  for (const Case& c : cases) {
    KeyScript keys;
    std::string error;
    ASSERT_TRUE(ParseKeyScript(c.script, keys, error)) << c.script << ": " << error;
    EXPECT_EQ(keys.bytes, c.bytes) << c.script;
    EXPECT_EQ(keys.keyCount, c.keys) << c.script;
  }
}

TEST(KeyScript, RefusesWhatWouldNotReadAsTheKeysWritten) {
  // "<ESC>[A" would yield the very bytes of <UP>, and "<esc>" fails because names are matched with
  // their case.
  const char* scripts[] = {"<FOO>", "<INS", "a\nb", "a\tb", "<ESC>[A", "<ESC>O", "<esc>"};
  for (const char* script : scripts) {
    KeyScript keys;
    std::string error;
    EXPECT_FALSE(ParseKeyScript(script, keys, error)) << script;
    EXPECT_FALSE(error.empty()) << script;
  }
}

}  // namespace
