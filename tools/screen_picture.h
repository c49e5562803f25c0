// The screen as the old machine showed it, dot for dot: 640 x 400 dots of
// the eight colours, the graphics plane under the text plane, a text cell
// 8 x 16 dots. Dots count from 0, (0, 0) top left; rows and columns of
// text from 1.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <vector>

#include "console/screen_model.h"
#include "tools/unifont.h"

// One colour index (the screen's colour numbers: 0 black, 1 blue, 2 green,
// 3 cyan, 4 red, 5 magenta, 6 yellow, 7 white) per dot, row by row.
struct Picture {
  std::vector<uint8_t> dots = std::vector<uint8_t>(static_cast<size_t>(kPlaneWidth * kPlaneHeight), 0);
  uint8_t At(int x, int y) const { return dots[static_cast<size_t>(y * kPlaneWidth + x)]; }
  uint8_t& At(int x, int y) { return dots[static_cast<size_t>(y * kPlaneWidth + x)]; }
};

struct Rgb {
  uint8_t red, green, blue;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Each colour at full intensity, indexed by colour number.
inline constexpr std::array<Rgb, 8> kPalette{{
    {0, 0, 0}, {0, 0, 255}, {0, 255, 0}, {0, 255, 255},
    {255, 0, 0}, {255, 0, 255}, {255, 255, 0}, {255, 255, 255},
}};

// A character the screen shows for which the font had no glyph of the
// cell's width. A full-width one with a half-width glyph shows that glyph
// centred in its two cells; any other is drawn as an outline of its cells.
struct MissingGlyph {
  int row;
  int column;
  char32_t codePoint;
  bool narrowCentred;
};

// The code points the text cells show, blanks aside.
std::set<char32_t> ScreenCharacters(const ScreenModel& screen);

Picture DrawScreen(const ScreenModel& screen, const GlyphSet& glyphs, std::vector<MissingGlyph>& missing);
