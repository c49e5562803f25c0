// Operations on the screen value. Rows and columns from 1; dots from 0.
#include "console/screen_ops.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// Bresenham over 64-bit deltas so any int coordinates are safe; each dot is
// clipped on its own, so the dots on the plane are those of the whole line.
void PlotLine(ScreenModel& screen, int fromX, int fromY, int toX, int toY) {
  if (std::max(fromX, toX) < 0 || std::min(fromX, toX) >= kPlaneWidth) return;  // wholly off the plane
  if (std::max(fromY, toY) < 0 || std::min(fromY, toY) >= kPlaneHeight) return;
  const auto colour = static_cast<uint8_t>(screen.lineColor & 0x0F);  // 16-colour plane
  int64_t x = fromX, y = fromY;
  // dy is kept negative, so error holds the balance of both axes in one number. From (0, 0) to (6,
  // 2), dx is 6, dy is -2 and error starts at 4.
  const int64_t dx = std::llabs(int64_t{toX} - fromX), dy = -std::llabs(int64_t{toY} - fromY);
  // An axis with no distance gets step -1, but on a longer line the tests below never take it.
  const int64_t stepX = fromX < toX ? 1 : -1, stepY = fromY < toY ? 1 : -1;
  int64_t error = dx + dy;
  for (;;) {
    if (x >= 0 && y >= 0 && x < kPlaneWidth && y < kPlaneHeight) {
      screen.SetDot(static_cast<int>(x), static_cast<int>(y), colour);
    }
    // Tested after plotting, so the end dot is drawn and a line of no length gives one dot.
    if (x == toX && y == toY) return;
    // Taken once for both tests, because the first branch changes error. With error 2 in the
    // example, twice is 4 and both x and y step, from (1, 0) to (2, 1).
    const int64_t twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += stepX;
    }
    if (twice <= dx) {
      error += dx;
      y += stepY;
    }
  }
}

}  // namespace

void OpenScreen(ScreenModel& screen) {
  if (screen.opened) return;
  screen.opened = true;
  ClearScreen(screen);
}

void ClearScreen(ScreenModel& screen) {
  screen.ClearPlane();
  screen.BlankText();
  screen.textPosition = {1, 1};
  screen.cursor = {1, 1};
  // A flag left set would send the next character to row 2.
  screen.cursorWaiting = false;
}

int ShowCursor(ScreenModel& screen, int on) {
  int previous = screen.cursorVisible ? 1 : 0;
  screen.cursorVisible = on != 0;
  return previous;
}

int SetTextColor(ScreenModel& screen, int colourNumber) {
  int previous = screen.textColor;
  // Kept as given; WriteText turns it into an attribute at the start of each call, so cells
  // already written keep theirs.
  screen.textColor = colourNumber;
  return previous;
}

void SetTextPosition(ScreenModel& screen, int row, int column) {
  screen.textPosition = {std::clamp(row, 1, kScreenRows), std::clamp(column, 1, kScreenColumns)};
  screen.cursor = screen.textPosition;
  screen.cursorWaiting = false;
}

TextPosition GetTextPosition(const ScreenModel& screen) { return screen.textPosition; }

int SetLineColor(ScreenModel& screen, int index) {
  int previous = screen.lineColor;
  screen.lineColor = index;
  return previous;
}

void MoveTo(ScreenModel& screen, int x, int y) {
  screen.pointX = x;
  screen.pointY = y;
}

void LineTo(ScreenModel& screen, int x, int y) {
  // Must come before MoveTo, which overwrites the start point.
  PlotLine(screen, screen.pointX, screen.pointY, x, y);
  MoveTo(screen, x, y);
}

// The sides run round the rectangle and share their corners, so a corner is plotted twice in the
// same colour. Equal corners give a single dot.
void DrawBox(ScreenModel& screen, int x1, int y1, int x2, int y2) {
  PlotLine(screen, x1, y1, x2, y1);
  PlotLine(screen, x2, y1, x2, y2);
  PlotLine(screen, x2, y2, x1, y2);
  PlotLine(screen, x1, y2, x1, y1);
}
