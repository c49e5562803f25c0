// The decoder on byte streams: each case is the bytes a terminal (or a
// pipe) sends and the keys they must give.
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

// For readable failures: found by gtest beside the type.
void PrintTo(const DecodedKey& key, std::ostream* out) {
  // The longest text is 10 characters of "interrupt ", up to 8 hex digits, 3 for " U+", 8 more
  // digits and the terminating null, 30 in all, so 48 is enough for the widest values.
  char text[48];
  std::snprintf(text, sizeof text, "%s%04X U+%04X", key.kind == KeyKind::Interrupt ? "interrupt " : "",
                static_cast<unsigned>(key.code), static_cast<unsigned>(key.character));
  *out << text;
}

namespace {

// Builds the expected key with the character the decoder should set beside the code, since ==
// compares kind, code and character. A character key has its own byte there, so '5' gives 0x35; a
// command key such as kKeyUp has 0.
DecodedKey Key(KeyCode code) {
  const char32_t character = code >> 8 == kCharacterScanCode ? KeyCharacter(code) : 0;
  return {KeyKind::Key, code, character};
}
// Goes through uint8_t first because plain char may be signed. For ASCII only; a character beyond
// it needs Wide.
DecodedKey Char(char c) { return Key(CharacterKey(static_cast<uint8_t>(c))); }
// The code is the same CharacterKey(0) for every such character, so only the code point tells two
// of them apart in a comparison.
DecodedKey Wide(char32_t codePoint) { return {KeyKind::Key, CharacterKey(0), codePoint}; }
// The character is 0 although the code is that of 0x03, so this differs from Char(0x03) in two
// fields, kind and character.
const DecodedKey kInterrupt{KeyKind::Interrupt, CharacterKey(0x03), 0};
const DecodedKey kOther = Key(kKeyOther);

// Appends without clearing, so a test can call it several times and still compare the whole stream
// in order.
void Drain(KeyDecoder& decoder, std::vector<DecodedKey>& keys) {
  DecodedKey key;
  while (decoder.Next(key)) keys.push_back(key);
}

// Feeds the bytes, taking keys after each, then ends the input.
std::vector<DecodedKey> Decode(KeyDecoder& decoder, std::string_view bytes) {
  std::vector<DecodedKey> keys;
  for (char byte : bytes) {
    decoder.Feed(static_cast<uint8_t>(byte));
    Drain(decoder, keys);
  }
  // Without this a trailing lone ESC, a cut sequence or a cut character would stay held in the
  // decoder and its keys would be missing from the result, hence the second Drain.
  decoder.InputEnded();
  Drain(decoder, keys);
  return keys;
}

// A fresh decoder for each call, so no case sees what an earlier one left held. The charset stays
// the default UTF-8, and the default flag decodes as from a pipe.
std::vector<DecodedKey> Decode(std::string_view bytes, bool onTerminal = false) {
  KeyDecoder decoder;
  decoder.SetOnTerminal(onTerminal);
  return Decode(decoder, bytes);
}

struct Case {
  const char* name;
  // Built from a plain literal, so a null byte written in a case would cut it short there.
  std::string bytes;
  // Empty means that the bytes must give no key at all, as for a string cut by the end.
  std::vector<DecodedKey> keys;
};

// Shared by the whole-stream test and the split test, so a case added here is checked by both.
const std::vector<Case>& MapCases() {
  // Literals are broken as in "\x1b" "a" because a hex escape takes in all hex digits that follow
  // it. Where bytes form no character, count one kOther for each: the surrogate (3 bytes) and the
  // value past U+10FFFF (4) give 7. In "\r\r\n\n" the LF joins only the CR right before it, so the
  // keys are CR, CR LF and LF, three RETURNs.
  static const std::vector<Case> cases = {
      {"xterm arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {Key(kKeyUp), Key(kKeyDown), Key(kKeyRight), Key(kKeyLeft)}},
      {"keypad-transmit arrows", "\x1bOA\x1bOB\x1bOC\x1bOD",
       {Key(kKeyUp), Key(kKeyDown), Key(kKeyRight), Key(kKeyLeft)}},
      {"modified arrows", "\x1b[1;5A\x1b[1;2D\x1bO5B", {Key(kKeyUp), Key(kKeyLeft), Key(kKeyDown)}},
      {"insert and pages", "\x1b[2~\x1b[5~\x1b[6~", {Key(kKeyIns), Key(kKeyRollDown), Key(kKeyRollUp)}},
      {"modified insert and pages", "\x1b[2;5~\x1b[5;3~\x1b[6;2~",
       {Key(kKeyIns), Key(kKeyRollDown), Key(kKeyRollUp)}},
      {"F10", "\x1b[21~\x1b[21;2~", {Key(kKeyF10), Key(kKeyF10)}},
      {"F1 forms", "\x1bOP\x1b[11~\x1b[[A\x1b[P\x1b[1;2P\x1b[11;5~",
       {Key(kKeyHelp), Key(kKeyHelp), Key(kKeyHelp), Key(kKeyHelp), Key(kKeyHelp), Key(kKeyHelp)}},
      {"Ctrl-G, Ctrl-S and Ctrl-E", "\x07\x13\x05", {Key(kKeyHelp), Key(kKeyF10), Key(kKeyIns)}},
      {"Esc before a key", "\x1b" "a\x1b\x1b[A", {Key(kKeyEsc), Char('a'), Key(kKeyEsc), Key(kKeyUp)}},
      {"Enter as CR, LF, CR LF", "\r" "a\n" "b\r\n" "c", {Key(kKeyReturn), Char('a'), Key(kKeyReturn), Char('b'),
                                                         Key(kKeyReturn), Char('c')}},
      {"two Enters", "\r\r\n\n", {Key(kKeyReturn), Key(kKeyReturn), Key(kKeyReturn)}},
      {"keypad Enter", "\x1bOM\n", {Key(kKeyReturn), Key(kKeyReturn)}},
      {"keypad digits", "\x1bOp\x1bOq\x1bOu\x1bOy",
       {Key(CharacterKey('0')), Key(CharacterKey('1')), Key(CharacterKey('5')), Key(CharacterKey('9'))}},
      {"keypad symbols", "\x1bOj\x1bOk\x1bOl\x1bOm\x1bOn\x1bOo\x1bOX",
       {Char('*'), Char('+'), Char(','), Char('-'), Char('.'), Char('/'), Char('=')}},
      {"Backspace", "\x08\x7f", {Key(kKeyBackspace), Key(kKeyBackspace)}},
      {"control keys are character keys", "\x1a\x1c\x09", {Char(0x1a), Char(0x1c), Char(0x09)}},
      {"Ctrl-C in its place", "a\x03" "b", {Char('a'), kInterrupt, Char('b')}},
      {"unknown complete sequences", "\x1b[3~\x1b[Z\x1bOQ\x1b[?1;2c\x1b[M", {kOther, kOther, kOther, kOther, kOther}},
      {"control byte inside a sequence", "\x1b[1\x01\x1bO\r", {kOther, Char(0x01), kOther, Key(kKeyReturn)}},
      {"ESC inside a sequence", "\x1b[2\x1b[2~", {kOther, Key(kKeyIns)}},
      {"non-ASCII byte inside a sequence", "\x1b[\xe6\x97\xa5", {kOther, Wide(U'日')}},
      {"UTF-8 characters", "\xe6\x97\xa5\xef\xbd\xb1\xc2\xa5\xf0\x9f\x98\x80",
       {Wide(U'日'), Wide(U'ｱ'), Wide(U'¥'), Wide(U'\U0001F600')}},
      {"stray bytes", "\x80\xbf\xff\xc0\x80", {kOther, kOther, kOther, kOther, kOther}},
      {"character cut by a byte", "\xe6" "a\xe6\x97\r", {kOther, Char('a'), kOther, kOther, Key(kKeyReturn)}},
      {"surrogate and beyond U+10FFFF", "\xed\xa0\x80\xf4\x90\x80\x80", {kOther, kOther, kOther, kOther, kOther,
                                                                         kOther, kOther}},
      {"sequence cut by the end", "\x1b[1;", {kOther}},
      {"character cut by the end", "\xe6\x97", {kOther, kOther}},
      {"ESC at the end", "a\x1b", {Char('a'), Key(kKeyEsc)}},
      {"string openers and Alt keys are ESC and a key off a terminal", "\x1b]0;\x07\x1bPq\x1b\\\x1by",
       {Key(kKeyEsc), Char(']'), Char('0'), Char(';'), Key(kKeyHelp), Key(kKeyEsc), Char('P'), Char('q'),
        Key(kKeyEsc), Char('\\'), Key(kKeyEsc), Char('y')}},
  };
  return cases;
}

// The same map from a terminal, where ESC before anything but "[" and "O"
// is a string to swallow or an Alt key.
const std::vector<Case>& TerminalCases() {
  // A BEL ends only the OSC strings; in the DCS case it and the x after it are swallowed up to ST.
  // Alt with 日 is four bytes, ESC and three of UTF-8, yet one kOther, and the z after it is a key
  // of its own.
  static const std::vector<Case> cases = {
      {"OSC colour reply ended by BEL", "\x1b]11;rgb:0000/0000/0000\x07y", {Char('y')}},
      {"OSC ended by ST", "\x1b]10;rgb:ffff/ffff/ffff\x1b\\a", {Char('a')}},
      {"DCS reply, BEL inside it", "\x1bP1$r0m\x07x\x1b\\b", {Char('b')}},
      {"SOS, PM and APC", "\x1bXsos\x1b\\\x1b^pm\x1b\\\x1b_apc\x1b\\d", {Char('d')}},
      {"string with UTF-8 and controls", "\x1b]2;\xe6\x97\xa5\r\n\x1b\\e", {Char('e')}},
      {"ESC in a string starts a sequence", "\x1b]0;title\x1b[A", {Key(kKeyUp)}},
      {"Ctrl-C ends a string", "\x1b]0;ti\x03z", {kInterrupt, Char('z')}},
      {"string cut by the end", "\x1b_abc", {}},
      {"Alt keys", "\x1by\x1b" "A\x1b\r\x1b" "1\x1b\x7f\x1b ", {kOther, kOther, kOther, kOther, kOther, kOther}},
      {"Alt and a character beyond ASCII", "\x1b\xe6\x97\xa5z", {kOther, Char('z')}},
      {"ESC ESC and ESC Ctrl-C", "\x1b\x1b[A\x1b\x03", {Key(kKeyEsc), Key(kKeyUp), Key(kKeyEsc), kInterrupt}},
      {"sequences as off a terminal", "\x1b[A\x1bOB\x1b[21~\x1b", {Key(kKeyUp), Key(kKeyDown), Key(kKeyF10),
                                                                   Key(kKeyEsc)}},
  };
  return cases;
}

TEST(KeyDecoder, DecodesTheMap) {
  for (const Case& c : MapCases()) EXPECT_EQ(Decode(c.bytes), c.keys) << c.name;
}

TEST(KeyDecoder, OnATerminalSwallowsStringsAndMakesAltKeysOneKey) {
  for (const Case& c : TerminalCases()) EXPECT_EQ(Decode(c.bytes, true), c.keys) << c.name;
}

// However the reads split the bytes, the keys are the same: no read
// boundary ends a sequence, a string, a character or an Enter.
void ExpectSameKeysAtEverySplit(const Case& c, bool onTerminal) {
  // Starts at 1 and stops before the full length so that both parts hold bytes; a one-byte case
  // would run no split at all.
  for (size_t split = 1; split < c.bytes.size(); ++split) {
    KeyDecoder decoder;
    decoder.SetOnTerminal(onTerminal);
    std::vector<DecodedKey> keys;
    for (size_t i = 0; i < c.bytes.size(); ++i) {
      decoder.Feed(static_cast<uint8_t>(c.bytes[i]));
      // Keys are taken only here and at the end, so they pile up in the decoder's queue of 16. A
      // case must therefore give no more than 16 keys in either part. For ESC [ A split after byte
      // 1, this Drain finds nothing and the one after InputEnded finds the arrow.
      if (i + 1 == split) Drain(decoder, keys);
    }
    decoder.InputEnded();
    Drain(decoder, keys);
    EXPECT_EQ(keys, c.keys) << c.name << ", split after byte " << split;
  }
}

TEST(KeyDecoder, SplitReadsGiveTheSameKeys) {
  for (const Case& c : MapCases()) ExpectSameKeysAtEverySplit(c, false);
  for (const Case& c : TerminalCases()) ExpectSameKeysAtEverySplit(c, true);
}

TEST(KeyDecoder, LoneEscWaitsUntilTheWaitRunsOut) {
  KeyDecoder decoder;
  DecodedKey key;
  decoder.Feed(0x1b);
  // The ESC is held rather than reported, because a "[" may still follow; hence no key yet from
  // Next.
  EXPECT_TRUE(decoder.WaitsAfterEsc());
  EXPECT_FALSE(decoder.Next(key));
  decoder.WaitRanOut();
  ASSERT_TRUE(decoder.Next(key));
  EXPECT_EQ(key, Key(kKeyEsc));
  EXPECT_FALSE(decoder.WaitsAfterEsc());

  // Once a sequence has begun, the wait no longer ends it.
  decoder.Feed(0x1b);
  decoder.Feed('[');
  EXPECT_FALSE(decoder.WaitsAfterEsc());
  decoder.WaitRanOut();
  EXPECT_FALSE(decoder.Next(key));
  // Completes the sequence begun before the wait ran out. Had the wait dropped it, this would come
  // out as the character B.
  decoder.Feed('B');
  ASSERT_TRUE(decoder.Next(key));
  EXPECT_EQ(key, Key(kKeyDown));
}

// A user's ESC inside a string that never ends gets out of it.
TEST(KeyDecoder, OnATerminalAnEscInAStringIsTheEscKeyWhenTheWaitRunsOut) {
  KeyDecoder decoder;
  decoder.SetOnTerminal(true);
  std::vector<DecodedKey> keys;
  // Nothing is drained inside the loop because the string's bytes make no keys; the last ESC
  // leaves the decoder waiting to see whether a "\" makes it ST.
  for (char byte : std::string("\x1b]52;c;abc\x1b")) decoder.Feed(static_cast<uint8_t>(byte));
  EXPECT_TRUE(decoder.WaitsAfterEsc());
  decoder.WaitRanOut();
  Drain(decoder, keys);
  // Shows that the wait left the string as well: still inside it, the y would be swallowed.
  decoder.Feed('y');
  Drain(decoder, keys);
  EXPECT_EQ(keys, (std::vector<DecodedKey>{Key(kKeyEsc), Char('y')}));
}

TEST(KeyDecoder, LfAfterCrInALaterReadIsStillPartOfIt) {
  KeyDecoder decoder;
  std::vector<DecodedKey> keys;
  decoder.Feed('\r');
  Drain(decoder, keys);
  // Must not make the decoder forget the CR. The RETURN was already taken, so if it did, the LF
  // would come out as a second one.
  decoder.WaitRanOut();
  decoder.Feed('\n');
  Drain(decoder, keys);
  EXPECT_EQ(keys, std::vector<DecodedKey>{Key(kKeyReturn)});
}

TEST(KeyDecoder, LongSequenceIsOneKey) {
  // Far more than the 32 sequence bytes the decoder keeps. The rest must still be consumed up to
  // the final "~", or the surplus digits would turn into character keys.
  EXPECT_EQ(Decode("\x1b[" + std::string(100, '1') + "~x"), (std::vector<DecodedKey>{kOther, Char('x')}));
  // The final A comes long after the kept bytes end, yet still decides the key, since arrows take
  // any parameters.
  EXPECT_EQ(Decode("\x1b[" + std::string(100, '1') + ";5A"), std::vector<DecodedKey>{Key(kKeyUp)});
}

TEST(KeyDecoder, TerminalsOwnSequencesAddKeys) {
  TerminalKeys keys;
  keys.Add("\x1b[28~", kKeyHelp);    // a VT220's Help key
  keys.Add("\x1b[4h", kKeyIns);      // an old terminal's Insert
  keys.Add("\x08", kKeyHelp);        // opens no sequence: ignored
  keys.Add("\x1b[1~", kKeyRollUp);
  // Four were added, but the lone 0x08 opens no sequence and is not counted.
  EXPECT_EQ(keys.count, 3u);
  KeyDecoder decoder;
  decoder.SetTerminalKeys(keys);
  // The 0x08 stays Backspace despite the attempt to make it HELP, and the built-in ESC [2~ still
  // works beside the added ones. Added sequences match only as a whole, so ESC [28;2~ is kOther,
  // unlike the built-in forms, which ignore parameters after ";".
  EXPECT_EQ(Decode(decoder, "\x1b[28~\x1b[4h\x08\x1b[1~\x1b[2~\x1b[28;2~"),
            (std::vector<DecodedKey>{Key(kKeyHelp), Key(kKeyIns), Key(kKeyBackspace), Key(kKeyRollUp),
                                     Key(kKeyIns), kOther}));
}

TEST(KeyDecoder, LocaleCharsetOtherThanUtf8) {
  InputCharset eucJp = InputCharset::ForCodeset("EUC-JP");
  // Checked before the charset is moved into the decoder, and fatal, since the bytes below mean
  // nothing when read as UTF-8.
  ASSERT_FALSE(eucJp.IsUtf8()) << "iconv has no EUC-JP";
  KeyDecoder decoder;
  decoder.SetCharset(std::move(eucJp));
  // 日, half-width ｱ (two bytes in EUC-JP), a lead byte cut by "a".
  EXPECT_EQ(Decode(decoder, "\xc6\xfc\x8e\xb1\xc6" "a\x1b[A"),
            (std::vector<DecodedKey>{Wide(U'日'), Wide(U'ｱ'), kOther, Char('a'), Key(kKeyUp)}));
}

// A cursor position report that comes after the wait for it ran out is
// dropped, once, wherever it falls among keys; other sequences stay keys.
TEST(KeyDecoder, AwaitedCursorReportIsNoKey) {
  KeyDecoder decoder;
  decoder.SetOnTerminal(true);
  decoder.AwaitCursorReport();
  // The arrow and ESC [;3R, which has no row, leave the decoder still waiting for its report. ESC
  // [12;5R is then dropped without a key, and the same bytes after b are kOther because the wait
  // was used up.
  EXPECT_EQ(Decode(decoder, "a\x1b[1;2A\x1b[;3R\x1b[12;5Rb\x1b[12;5R"),
            (std::vector<DecodedKey>{Char('a'), Key(kKeyUp), kOther, Char('b'), kOther}));
  EXPECT_EQ(Decode("\x1b[12;5R", true), std::vector<DecodedKey>{kOther}) << "not awaited";
}

}  // namespace
