// Strokes found per cell from the dots, then one glyph chosen by table.
// Rows and columns from 1, dots from 0.
#include "console/line_glyph.h"

namespace {

constexpr int kEdgeRows = 3;     // dot rows that count as the cell's top or bottom edge
constexpr int kEdgeColumns = 2;  // dot columns that count as its left or right edge

struct Stroke {
  int at = -1;  // plane y of a horizontal stroke, plane x of a vertical one
  uint8_t colour = 0;
  bool Found() const { return at >= 0; }
};

struct Cellbox {
  int left;
  int top;
};

Stroke FindHorizontal(const ScreenModel& screen, Cellbox box) {
  for (int y = box.top; y < box.top + kCellHeight; ++y) {
    for (int x = box.left; x < box.left + kCellWidth; ++x) {
      uint8_t colour = screen.Dot(x, y);
      if (colour != 0 && (screen.Dot(x - 1, y) != 0 || screen.Dot(x + 1, y) != 0)) return {y, colour};
    }
  }
  return {};
}

Stroke FindVertical(const ScreenModel& screen, Cellbox box) {
  for (int x = box.left; x < box.left + kCellWidth; ++x) {
    for (int y = box.top; y < box.top + kCellHeight; ++y) {
      uint8_t colour = screen.Dot(x, y);
      if (colour != 0 && (screen.Dot(x, y - 1) != 0 || screen.Dot(x, y + 1) != 0)) return {x, colour};
    }
  }
  return {};
}

bool AnyLit(const ScreenModel& screen, Cellbox box) {
  for (int y = box.top; y < box.top + kCellHeight; ++y) {
    for (int x = box.left; x < box.left + kCellWidth; ++x) {
      if (screen.Dot(x, y) != 0) return true;
    }
  }
  return false;
}

char32_t HorizontalGlyph(int offset) {
  if (offset < kEdgeRows) return U'▔';
  if (offset >= kCellHeight - kEdgeRows) return U'▁';
  return U'─';
}

char32_t VerticalGlyph(int offset) {
  if (offset < kEdgeColumns) return U'▏';
  if (offset >= kCellWidth - kEdgeColumns) return U'▕';
  return U'│';
}

// Indexed by arms: left 1, right 2, up 4, down 8; 0 where one axis has no arm.
constexpr char32_t kJunctions[16] = {
    0, 0,     0,     0,       //
    0, U'┘',  U'└',  U'┴',    // up
    0, U'┐',  U'┌',  U'┬',    // down
    0, U'┤',  U'├',  U'┼',    // up and down
};

}  // namespace

LineGlyph CellLineGlyph(const ScreenModel& screen, int row, int column) {
  if (!screen.MayHaveLitDots()) return {};
  const Cellbox box{(column - 1) * kCellWidth, (row - 1) * kCellHeight};
  if (!AnyLit(screen, box)) return {};
  const Stroke horizontal = FindHorizontal(screen, box);
  const Stroke vertical = FindVertical(screen, box);
  if (!horizontal.Found() && !vertical.Found()) return {};
  if (!vertical.Found()) return {HorizontalGlyph(horizontal.at - box.top), horizontal.colour};
  if (!horizontal.Found()) return {VerticalGlyph(vertical.at - box.left), vertical.colour};

  const int x = vertical.at, y = horizontal.at;
  const int arms = (screen.Dot(x - 1, y) != 0 ? 1 : 0) | (screen.Dot(x + 1, y) != 0 ? 2 : 0) |
                   (screen.Dot(x, y - 1) != 0 ? 4 : 0) | (screen.Dot(x, y + 1) != 0 ? 8 : 0);
  if (kJunctions[arms] != 0) {
    const uint8_t crossing = screen.Dot(x, y);
    return {kJunctions[arms], crossing != 0 ? crossing : horizontal.colour};
  }
  if ((arms & 3) != 0 || (arms & 12) == 0) return {HorizontalGlyph(y - box.top), horizontal.colour};
  return {VerticalGlyph(x - box.left), vertical.colour};
}
