// The console's screen as a value: 25 rows of 80 Shift-JIS text cells with
// their attributes, the cursor, the held text position, and the 640 x 400
// graphics plane under the text. Knows nothing of any terminal.
// Rows and columns count from 1; graphics dots from 0, (0, 0) top left.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;
inline constexpr int kPlaneWidth = 640;
inline constexpr int kPlaneHeight = 400;
inline constexpr int kCellWidth = 8;    // dots of one text cell
inline constexpr int kCellHeight = 16;
inline constexpr int kWhite = 7;
inline constexpr char32_t kReplacementGlyph = U'\uFFFD';

struct TextPosition {
  int row;
  int column;
  friend bool operator==(const TextPosition&, const TextPosition&) = default;
};

// How a colour number shows. colour is this screen's own order: 0 black,
// 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 yellow, 7 white.
struct TextAttribute {
  uint8_t colour = kWhite;
  bool reverse = false;
  bool blink = false;
  friend bool operator==(const TextAttribute&, const TextAttribute&) = default;
};

// Value mod 8 is the colour; 8-15 reverse, 16-23 blinking, 24 and above both.
TextAttribute AttributeOf(int colourNumber);

// A double-byte character fills a Lead cell and the Trail cell right of it,
// always in the same row.
enum class CellKind : uint8_t { Single, Lead, Trail };

struct Cell {
  uint8_t byte = 0x20;
  CellKind kind = CellKind::Single;
  TextAttribute attribute;
  bool IsBlank() const { return kind == CellKind::Single && byte == 0x20; }
  friend bool operator==(const Cell&, const Cell&) = default;
};

inline constexpr Cell kBlankCell{};  // 0x20 in white

// What a single-byte cell shows; the replacement glyph for a control byte or
// a byte that starts no character.
char32_t SingleGlyph(uint8_t byte);
// What a pair shows; the replacement glyph when CP932 has no character.
char32_t PairGlyph(uint8_t lead, uint8_t trail);

class ScreenModel {
 public:
  ScreenModel();  // blank white screen, cursor shown at (1, 1), plane unlit

  const Cell& At(int row, int column) const { return cells_[Index(row, column)]; }
  Cell& At(int row, int column) { return cells_[Index(row, column)]; }

  // Row 1 leaves, the others move up one, row 25 comes in blank. Cheap: the
  // rows are a ring.
  void ScrollUp();
  void BlankText();

  // Colour index of a dot; 0 (unlit) outside the plane.
  uint8_t Dot(int x, int y) const {
    if (x < 0 || y < 0 || x >= kPlaneWidth || y >= kPlaneHeight) return 0;
    return dots_[static_cast<size_t>(y * kPlaneWidth + x)];
  }
  void SetDot(int x, int y, uint8_t colour);  // ignored outside the plane
  void ClearPlane();
  // False only when no dot can be lit: lets readers skip the plane.
  bool MayHaveLitDots() const { return mayHaveLitDots_; }
  bool SamePlane(const ScreenModel& other) const { return dots_ == other.dots_; }

  friend bool operator==(const ScreenModel& a, const ScreenModel& b);

  // Where the next character goes. Waiting: a character was just written in
  // column 80 and the next one starts the next row.
  TextPosition cursor{1, 1};
  bool cursorWaiting = false;
  int textColor = kWhite;            // colour number of written text
  TextPosition textPosition{1, 1};   // held; printed text leaves it alone
  bool cursorVisible = true;
  int pendingBells = 0;              // bells written but not yet sounded
  int lineColor = kWhite;            // colour index for lines
  int pointX = 0;                    // current graphics point
  int pointY = 0;
  bool opened = false;               // OpenScreen has had its effect

 private:
  static size_t RowStart(int ringRow) { return static_cast<size_t>(ringRow * kScreenColumns); }
  size_t Index(int row, int column) const {
    int ringRow = topRow_ + row - 1;
    if (ringRow >= kScreenRows) ringRow -= kScreenRows;
    return RowStart(ringRow) + static_cast<size_t>(column - 1);
  }

  std::array<Cell, kScreenRows * kScreenColumns> cells_;
  int topRow_ = 0;  // ring row that is screen row 1
  std::vector<uint8_t> dots_;
  bool mayHaveLitDots_ = false;
};
