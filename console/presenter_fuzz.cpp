// The screen writer, the model and the presenter together, on screens made
// by any sequence of console operations. At every frame the test terminal
// that got the first frame and then only diffs must show what a fresh one
// shows after a full frame of the same screen drawn without knowing the
// terminal's ambiguous width: cells, colours, cursor. The input: one byte
// of options (the output charset, whether the terminal draws
// ambiguous-width characters one or two columns wide, and whether the
// presenter is told so), then operations, each an operation byte and its
// arguments.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "console/output_charset.h"
#include "console/presenter.h"
#include "console/screen_model.h"
#include "console/screen_ops.h"
#include "console/screen_writer.h"
#include "console/test_terminal.h"
#include "testing/fuzz_check.h"

namespace {

class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ == size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  // Around the screen and the plane, a little beyond both ends.
  int Coordinate(int most) { return static_cast<int>(Byte()) * (most + 8) / 255 - 4; }
  std::string_view Text(size_t most) {
    const size_t count = std::min<size_t>(Byte() % most + 1, size_ - at_);
    const std::string_view text(reinterpret_cast<const char*>(data_ + at_), count);
    at_ += count;
    return text;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

const OutputCharset& Charset(uint8_t options) {
  static const OutputCharset utf8;
  static const OutputCharset ascii = OutputCharset::ForCodeset("US-ASCII");
  return options & 1 ? ascii : utf8;
}

void ExpectSameTerminal(const TestTerminal& diffed, const TestTerminal& fresh) {
  const std::string difference = diffed.DifferenceFrom(fresh);
  if (!difference.empty()) std::fprintf(stderr, "%s\n", difference.c_str());
  FuzzCheck(difference.empty(), "a diff frame left another screen than a full frame");
  FuzzCheck(diffed.Unknown().empty() && fresh.Unknown().empty(), "the presenter wrote what the terminal does not know");
}

class Session {
 public:
  Session(const OutputCharset& charset, int ambiguousWidth, bool told)
      : charset_(charset), ambiguousWidth_(ambiguousWidth), terminal_(ambiguousWidth) {
    if (told) caps_.ambiguousWidth = ambiguousWidth == 2 ? AmbiguousWidth::Two : AmbiguousWidth::One;
    std::string out;
    PresentFirstFrame(shown_, caps_, charset_, out);
    terminal_.Feed(out);
  }

  ScreenModel& Screen() { return now_; }

  void Frame() {
    std::string out;
    PresentFrame(shown_, now_, caps_, charset_, out);
    terminal_.Feed(out);
    out.clear();
    PresentFirstFrame(now_, unknownCaps_, charset_, out);
    auto fresh = std::make_unique<TestTerminal>(ambiguousWidth_);
    fresh->Feed(out);
    ExpectSameTerminal(terminal_, *fresh);
    now_.pendingBells = 0;  // sounded, as the console does
    shown_ = now_;
  }

 private:
  TerminalCaps caps_ = TestCaps();
  const TerminalCaps unknownCaps_ = TestCaps();
  const OutputCharset& charset_;
  int ambiguousWidth_;
  TestTerminal terminal_;
  ScreenModel shown_;
  ScreenModel now_;
};

void Operate(ScreenModel& screen, Bytes& bytes, Session& session) {
  switch (bytes.Byte() % 10) {
    case 0:
      WriteText(screen, bytes.Text(24));
      break;
    case 1: {
      const int row = bytes.Coordinate(kScreenRows);
      SetTextPosition(screen, row, bytes.Coordinate(kScreenColumns));
      break;
    }
    case 2:
      SetTextColor(screen, bytes.Byte());
      break;
    case 3:
      ShowCursor(screen, bytes.Byte() & 1);
      break;
    case 4: {
      SetLineColor(screen, bytes.Byte() % 8);
      const int x = bytes.Coordinate(kPlaneWidth);
      MoveTo(screen, x, bytes.Coordinate(kPlaneHeight));
      break;
    }
    case 5: {
      const int x = bytes.Coordinate(kPlaneWidth);
      LineTo(screen, x, bytes.Coordinate(kPlaneHeight));
      break;
    }
    case 6: {
      const int x1 = bytes.Coordinate(kPlaneWidth);
      const int y1 = bytes.Coordinate(kPlaneHeight);
      const int x2 = bytes.Coordinate(kPlaneWidth);
      DrawBox(screen, x1, y1, x2, bytes.Coordinate(kPlaneHeight));
      break;
    }
    case 7:
      ClearScreen(screen);
      break;
    case 8:
      session.Frame();
      break;
    case 9: {
      // A run of one character: line-drawing and other ambiguous glyphs
      // side by side are where terminals disagree.
      const std::string_view character = bytes.Text(2);
      std::string run;
      for (int count = bytes.Byte() % 40 + 1; count > 0; --count) run += character;
      WriteText(screen, run);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes bytes(data, size);
  const uint8_t options = bytes.Byte();
  auto session = std::make_unique<Session>(Charset(options), options & 2 ? 2 : 1, (options & 4) != 0);
  while (!bytes.Empty()) Operate(session->Screen(), bytes, *session);
  session->Frame();
  return 0;
}
