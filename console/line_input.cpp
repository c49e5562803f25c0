// Each taken character keeps where it began. Rows are kept counted from
// the screen's rows when the line began plus the rows scrolled since, so a
// line that scrolls the screen still finds its characters.
#include "console/line_input.h"

#include <array>
#include <cstdint>

#include "console/char_ranges.h"
#include "console/screen_writer.h"
#include "console/sjis_inverse.h"

namespace {

// Control, private-use and format characters: never stored, though CP932
// maps its user-defined area to private use.
constexpr CharRange kUnprintable[] = {
    {0x0000, 0x001F},   {0x007F, 0x009F},   {0x00AD, 0x00AD},   {0x0600, 0x0605},
    {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x180E, 0x180E},
    {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x206F},   {0xD800, 0xF8FF},
    {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0xFFFE, 0xFFFF},   {0xF0000, 0x10FFFF},
};

bool IsPrintable(char32_t character) { return !InRanges(kUnprintable, character); }

// Rows are screen rows when the line began counting, plus rows scrolled since.
struct Placed {
  int row;
  int column;
  int bytes;
  TextPosition before;  // the cursor before the character, row counted the same way
  bool beforeWaiting;
};

class LineEditor {
 public:
  LineEditor(ScreenModel& screen, char* buffer, size_t size)
      : screen_(screen), buffer_(buffer), limit_(size > 0 ? size - 1 : 0) {}

  size_t Run(KeySource& keys) {
    for (;;) {
      const DecodedKey key = keys.NextKey();
      if (key.code == kKeyReturn) break;
      if (key.code == kKeyBackspace) {
        TakeBack();
      } else if (!Take(key.character)) {
        WriteText(screen_, "\x07");
      }
    }
    return length_;
  }

 private:
  bool Take(char32_t character) {
    if (character == 0 || !IsPrintable(character)) return false;
    const uint16_t code = EncodeSjis(character);
    if (code == 0) return false;
    const int bytes = code > 0xFF ? 2 : 1;
    if (length_ + static_cast<size_t>(bytes) > limit_ || count_ == placed_.size()) return false;
    char text[2];
    if (bytes == 2) {
      text[0] = static_cast<char>(code >> 8);
      text[1] = static_cast<char>(code & 0xFF);
    } else {
      text[0] = static_cast<char>(code);
    }
    placed_[count_++] = Place(bytes);
    WriteText(screen_, {text, static_cast<size_t>(bytes)});
    for (int i = 0; i < bytes; ++i) buffer_[length_++] = text[i];
    buffer_[length_] = '\0';
    return true;
  }

  // Where the writer will put a character of this many cells: on the next
  // row when the cursor waits after column 80, or when a double-byte one
  // would start in column 80.
  Placed Place(int cells) {
    const TextPosition before{screen_.cursor.row + scrolled_, screen_.cursor.column};
    TextPosition start = screen_.cursor;
    if (screen_.cursorWaiting || (cells == 2 && start.column == kScreenColumns)) {
      start.column = 1;
      if (start.row == kScreenRows) {
        ++scrolled_;
      } else {
        ++start.row;
      }
    }
    return {start.row + scrolled_, start.column, cells, before, screen_.cursorWaiting};
  }

  TextPosition OnScreen(TextPosition counted) const {
    // Gone off the top; lines this long cannot get there.
    return {counted.row - scrolled_ < 1 ? 1 : counted.row - scrolled_, counted.column};
  }

  void TakeBack() {
    if (count_ == 0) return;
    const Placed last = placed_[--count_];
    length_ -= static_cast<size_t>(last.bytes);
    buffer_[length_] = '\0';
    screen_.cursor = OnScreen({last.row, last.column});
    screen_.cursorWaiting = false;
    WriteText(screen_, last.bytes == 2 ? "  " : " ");
    // Back where the character was typed, so that what comes next is shown
    // where writing the kept line would put it: a double-byte character
    // moved to the next row leaves no gap in column 80.
    screen_.cursor = OnScreen(last.before);
    screen_.cursorWaiting = last.beforeWaiting;
  }

  ScreenModel& screen_;
  char* buffer_;
  size_t limit_;
  size_t length_ = 0;
  std::array<Placed, kMostLineCharacters> placed_{};
  size_t count_ = 0;
  int scrolled_ = 0;
};

}  // namespace

size_t EditLine(ScreenModel& screen, KeySource& keys, char* buffer, size_t size) {
  static char unused = '\0';
  LineEditor editor(screen, size > 0 ? buffer : &unused, size);
  if (size > 0) buffer[0] = '\0';
  return editor.Run(keys);
}
