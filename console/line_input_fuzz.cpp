// Line input on any keys. The input: the buffer's size, the row and column
// the line starts at, the text colour, the input charset, then the typed
// bytes; the line ends at its RETURN or after the last byte. The line kept
// must be printable Shift-JIS within the size, and, where the line cannot
// have scrolled the screen, the screen must be what writing the kept line
// at once gives: Backspace takes back the cells of what it removed.
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>
#include <utility>

#include "console/key_decoder.h"
#include "console/line_input.h"
#include "console/screen_model.h"
#include "console/screen_ops.h"
#include "console/screen_writer.h"
#include "console/sjis.h"
#include "testing/fuzz_check.h"

namespace {

constexpr size_t kHeader = 5;

class FuzzKeys final : public KeySource {
 public:
  FuzzKeys(std::string_view bytes, InputCharset charset) : bytes_(bytes) { decoder_.SetCharset(std::move(charset)); }

  DecodedKey NextKey() override {
    DecodedKey key;
    while (!decoder_.Next(key)) {
      if (at_ == bytes_.size()) {
        if (!ended_) {
          decoder_.InputEnded();
          ended_ = true;
          continue;
        }
        return {KeyKind::Key, kKeyReturn, 0};
      }
      decoder_.Feed(static_cast<uint8_t>(bytes_[at_++]));
    }
    return key;
  }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
  bool ended_ = false;
  KeyDecoder decoder_;
};

InputCharset Charset(uint8_t choice) {
  const char* const names[] = {"UTF-8", "SHIFT_JIS", "EUC-JP"};
  return InputCharset::ForCodeset(names[choice % std::size(names)]);
}

void CheckPrintableSjis(const char* line, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    const auto byte = static_cast<uint8_t>(line[i]);
    if (IsSjisLead(byte)) {
      FuzzCheck(i + 1 < length && DecodeSjisPair(byte, static_cast<uint8_t>(line[i + 1])) != 0,
                "a lead byte kept without a character");
      ++i;
    } else {
      FuzzCheck(byte == 0x5C || DecodeSjisSingle(byte) != 0, "a byte kept that shows no character");
    }
  }
}

// Where the next character goes: a cursor waiting after column 80 and one
// at the start of the next row are the same to the writer.
TextPosition NextCell(const ScreenModel& screen) {
  if (screen.cursorWaiting && screen.cursor.row < kScreenRows) return {screen.cursor.row + 1, 1};
  return screen.cursor;
}

// Cells and cursor; a blank that Backspace left is written in the current
// colour, as erasing on the old console did, so a blank's colour is free.
bool SameText(const ScreenModel& a, const ScreenModel& b) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& x = a.At(row, column);
      const Cell& y = b.At(row, column);
      if (x.byte != y.byte || x.kind != y.kind) return false;
      if (!x.IsBlank() && x.attribute != y.attribute) return false;
    }
  }
  return NextCell(a) == NextCell(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return 0;
  const size_t bufferSize = data[0];
  const int row = data[1] % kScreenRows + 1;
  const int column = data[2] % kScreenColumns + 1;
  ScreenModel screen;
  SetTextColor(screen, data[3]);
  SetTextPosition(screen, row, column);
  WriteText(screen, "prompt: ");
  ScreenModel before = screen;

  char buffer[256];
  std::memset(buffer, 'X', sizeof buffer);
  FuzzKeys keys({reinterpret_cast<const char*>(data + kHeader), size - kHeader}, Charset(data[4]));
  const size_t length = EditLine(screen, keys, buffer, bufferSize);

  if (bufferSize == 0) {
    FuzzCheck(length == 0 && buffer[0] == 'X', "a line kept without room for it");
    return 0;
  }
  FuzzCheck(length < bufferSize, "a line longer than its buffer");
  FuzzCheck(buffer[length] == '\0' && std::strlen(buffer) == length, "the line is not ended where it is said to");
  CheckPrintableSjis(buffer, length);

  // Even 255 one-cell characters after the prompt reach only four rows on.
  if (row + 4 <= kScreenRows) {
    WriteText(before, {buffer, length});
    FuzzCheck(SameText(before, screen), "the screen differs from the kept line written at once");
  }
  return 0;
}
