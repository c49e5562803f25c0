// The line-drawing character that stands for the lit dots under one text
// cell, so graphics lines can show on a text terminal. A cell covers 8 x 16
// dots: text row r spans y = 16(r - 1) to 16r - 1, column c spans x = 8(c - 1)
// to 8c - 1. Rows and columns count from 1, dots from 0.
//
// A horizontal stroke is a lit dot with a lit dot left or right of it (the
// topmost such dot row counts); a vertical stroke one with a lit dot above
// or below (the leftmost such dot column counts). Neighbour dots may lie in
// the next cell, so a line that ends on the cell border still counts.
//  - horizontal only: "▔" in dot rows 0-2, "▁" in rows 13-15, "─" between;
//  - vertical only: "▏" in dot columns 0-1, "▕" in columns 6-7, "│" between;
//  - both: where they cross, the arms that go on from the crossing dot
//    (left, right, up, down) pick "┼ ├ ┤ ┬ ┴ ┌ ┐ └ ┘"; a crossing with arms
//    on one axis only shows that axis's stroke as above.
// Lone dots and 45-degree lines give no character.
#pragma once

#include <cstdint>

#include "console/screen_model.h"

struct LineGlyph {
  char32_t glyph = 0;   // 0: nothing to show
  uint8_t colour = 0;   // the plane's colour index of the stroke
  friend bool operator==(const LineGlyph&, const LineGlyph&) = default;
};

LineGlyph CellLineGlyph(const ScreenModel& screen, int row, int column);
