// Line input over a screen in memory, with keys decoded from scripted reads.
#include "console/line_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen_ops.h"
#include "console/screen_writer.h"

namespace {

// Keys from a list of reads, each fed to the decoder whole, as a terminal
// delivers them.
class ScriptedKeys final : public KeySource {
 public:
  explicit ScriptedKeys(std::vector<std::string> reads) : reads_(std::move(reads)) {}

  DecodedKey NextKey() override {
    DecodedKey key;
    while (!decoder_.Next(key)) {
      if (next_ == reads_.size()) {
        ADD_FAILURE() << "line input read past the script";
        return {KeyKind::Key, kKeyReturn, 0};
      }
      for (char byte : reads_[next_]) decoder_.Feed(static_cast<uint8_t>(byte));
      ++next_;
    }
    return key;
  }

  bool AllRead() const { return next_ == reads_.size(); }

 private:
  std::vector<std::string> reads_;
  size_t next_ = 0;
  KeyDecoder decoder_;
};

struct Line {
  std::string text;
  size_t length;
};

class LineInput : public ::testing::Test {
 protected:
  // The line typed at (row, column), as the buffer holds it.
  Line Type(int row, int column, std::vector<std::string> reads, size_t size = 82) {
    screen_.cursor = {row, column};
    screen_.cursorWaiting = false;
    ScriptedKeys keys(std::move(reads));
    char buffer[128];
    std::fill(std::begin(buffer), std::end(buffer), 'X');
    const size_t length = EditLine(screen_, keys, buffer, size);
    EXPECT_TRUE(keys.AllRead());
    return {std::string(buffer, size > 0 ? std::char_traits<char>::length(buffer) : 0), length};
  }

  std::string Cells(int row, int first, int last) const {
    std::string bytes;
    for (int column = first; column <= last; ++column) bytes += static_cast<char>(screen_.At(row, column).byte);
    return bytes;
  }

  ScreenModel screen_;
};

TEST_F(LineInput, EchoesInTheCurrentColourAndKeepsShiftJis) {
  screen_.textColor = 3;
  const Line line = Type(5, 10, {"ab\xe6\x97\xa5\\\xe2\x80\xbe\xe3\x80\x9c\xe3\x80\x80\r"});
  EXPECT_EQ(line.text, "ab\x93\xfa\x5c\x7e\x81\x60\x81\x40");
  EXPECT_EQ(line.length, 10u);
  EXPECT_EQ(Cells(5, 10, 19), "ab\x93\xfa\x5c\x7e\x81\x60\x81\x40");
  EXPECT_EQ(screen_.At(5, 12).kind, CellKind::Lead);
  EXPECT_EQ(screen_.At(5, 10).attribute.colour, 3);
  EXPECT_EQ(screen_.cursor, (TextPosition{5, 20}));
  EXPECT_EQ(screen_.textPosition, (TextPosition{1, 1}));  // the held position stays
  EXPECT_EQ(screen_.pendingBells, 0);
}

TEST_F(LineInput, BackspaceRemovesAWholeDoubleByteCharacter) {
  const Line removed = Type(5, 10, {"a\xe6\x97\xa5\x7f\r"});
  EXPECT_EQ(removed.text, "a");
  EXPECT_EQ(Cells(5, 10, 12), "a  ");
  EXPECT_TRUE(screen_.At(5, 11).IsBlank());
  EXPECT_TRUE(screen_.At(5, 12).IsBlank());
  EXPECT_EQ(screen_.cursor, (TextPosition{5, 11}));

  const Line retyped = Type(5, 10, {"a\xe6\x97\xa5\x08" "b\r"});
  EXPECT_EQ(retyped.text, "ab");
  EXPECT_EQ(Cells(5, 10, 12), "ab ");
  EXPECT_EQ(screen_.pendingBells, 0);
}

TEST_F(LineInput, BackspaceGoesBackOverAWrap) {
  // "a" in 79, "b" in 80, "c" on the next row; back over all three.
  const Line line = Type(5, 79, {"abc", "\x7f", "\x7f", "\x7f\r"});
  EXPECT_EQ(line.text, "");
  EXPECT_EQ(screen_.cursor, (TextPosition{5, 79}));
  EXPECT_FALSE(screen_.cursorWaiting);
  EXPECT_EQ(Cells(5, 79, 80), "  ");
  EXPECT_TRUE(screen_.At(6, 1).IsBlank());

  // A double-byte character does not start in column 80: it begins on the
  // next row. Backspace takes it back to column 80, where the next
  // character goes, so the echo has no gap the line does not have.
  const Line wide = Type(7, 79, {"x\xe6\x97\xa5", "\x7f" "y\r"});
  EXPECT_EQ(wide.text, "xy");
  EXPECT_EQ(Cells(7, 79, 80), "xy");
  EXPECT_TRUE(screen_.At(8, 1).IsBlank());
  EXPECT_TRUE(screen_.cursorWaiting);
  screen_ = ScreenModel();
  const Line back = Type(7, 79, {"x\xe6\x97\xa5\x7f\x7f" "y\r"});
  EXPECT_EQ(back.text, "y");
  EXPECT_EQ(Cells(7, 79, 80), "y ");
  EXPECT_EQ(screen_.cursor, (TextPosition{7, 80}));
}

TEST_F(LineInput, BackspaceFindsCharactersAfterTheScreenScrolled) {
  ClearScreen(screen_);
  WriteText(screen_, "top");
  const Line line = Type(25, 79, {"ab\xe6\x97\xa5", "\x7f\x7f\r"});
  EXPECT_EQ(line.text, "a");
  EXPECT_EQ(Cells(23, 1, 3), "   ");  // "top" went up a row with the scroll
  EXPECT_EQ(Cells(24, 79, 80), "a ");
  EXPECT_TRUE(screen_.At(25, 1).IsBlank());
  EXPECT_EQ(screen_.cursor, (TextPosition{24, 80}));
}

TEST_F(LineInput, BackspaceOnAnEmptyLineDoesNothing) {
  const Line line = Type(3, 5, {"\x7f\x08\r"});
  EXPECT_EQ(line.text, "");
  EXPECT_EQ(line.length, 0u);
  EXPECT_EQ(screen_.cursor, (TextPosition{3, 5}));
  EXPECT_EQ(screen_.pendingBells, 0);
}

TEST_F(LineInput, KeepsAtMostSizeMinusOneBytes) {
  // 日 needs two bytes where one is left; "c" still fits, "d" does not.
  const Line line = Type(2, 1, {"ab\xe6\x97\xa5" "cd\r"}, 4);
  EXPECT_EQ(line.text, "abc");
  EXPECT_EQ(line.length, 3u);
  EXPECT_EQ(Cells(2, 1, 4), "abc ");
  EXPECT_EQ(screen_.pendingBells, 2);

  const Line one = Type(3, 1, {"a\r"}, 1);
  EXPECT_EQ(one.text, "");
  EXPECT_EQ(screen_.pendingBells, 3);

  const Line none = Type(4, 1, {"a\r"}, 0);
  EXPECT_EQ(none.length, 0u);
  EXPECT_EQ(screen_.pendingBells, 4);
}

TEST_F(LineInput, RefusesWhatCannotBeStoredWithTheBell) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case refused[] = {
      {"a character Shift-JIS lacks", "\xc3\xa9"},
      {"private use (CP932's own area)", "\xee\x80\x80"},
      {"a format character", "\xe2\x80\x8b"},
      {"Tab", "\t"},
      {"Ctrl-Z", "\x1a"},
      {"ESC", "\x1bx"},  // ESC, then x is taken
      {"an arrow", "\x1b[A"},
      {"F10", "\x1b[21~"},
      {"HELP by Ctrl-G", "\x07"},
      {"an unknown sequence", "\x1b[3~"},
      {"broken UTF-8", "\xe6\x97"},
  };
  for (const Case& c : refused) {
    screen_ = ScreenModel();
    const Line line = Type(1, 1, {c.bytes, "\r"});
    EXPECT_EQ(line.text, c.bytes == "\x1bx" ? "x" : "") << c.name;
    EXPECT_EQ(screen_.pendingBells, c.bytes == "\xe6\x97" ? 2 : 1) << c.name;
    EXPECT_EQ(Cells(1, 1, 2), c.bytes == "\x1bx" ? "x " : "  ") << c.name;
  }
}

TEST_F(LineInput, CharacterSplitOverTwoReadsIsOne) {
  const Line line = Type(1, 1, {"\xe6\x97", "\xa5\xef\xbd", "\xb1\r"});
  EXPECT_EQ(line.text, "\x93\xfa\xb1");
  EXPECT_EQ(screen_.pendingBells, 0);
}

}  // namespace
