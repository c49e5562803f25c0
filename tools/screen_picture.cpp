// The text plane covers the graphics plane only where its dots are lit, as
// on the machine: an unlit dot of a cell lets the line under it show.
// Graphics dots take their index mod 8 as the colour, as the 16-colour
// plane's default palette shows the eight colours at the bottom.
#include "tools/screen_picture.h"

namespace {

struct CellCharacter {
  char32_t codePoint;
  int width;  // dots: 8 for a single cell, 16 for a pair
};

// What the cell at (row, column) starts; width 0 for a trail cell, which
// its lead draws, and for a blank.
CellCharacter CharacterAt(const ScreenModel& screen, int row, int column) {
  const Cell& cell = screen.At(row, column);
  switch (cell.kind) {
    case CellKind::Trail:
      return {0, 0};
    case CellKind::Lead: {
      const bool paired = column < kScreenColumns && screen.At(row, column + 1).kind == CellKind::Trail;
      if (!paired) return {kReplacementGlyph, kCellWidth};
      return {PairGlyph(cell.byte, screen.At(row, column + 1).byte), 2 * kCellWidth};
    }
    case CellKind::Single:
      break;
  }
  if (cell.IsBlank() && !cell.attribute.reverse) return {0, 0};
  return {SingleGlyph(cell.byte), kCellWidth};
}

void DrawOutline(Picture& picture, int left, int top, int width, uint8_t colour) {
  for (int x = left; x < left + width; ++x) {
    picture.At(x, top) = colour;
    picture.At(x, top + kCellHeight - 1) = colour;
  }
  for (int y = top; y < top + kCellHeight; ++y) {
    picture.At(left, y) = colour;
    picture.At(left + width - 1, y) = colour;
  }
}

void DrawGlyph(Picture& picture, int left, int top, const Glyph& glyph, const TextAttribute& attribute) {
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < glyph.width; ++x) {
      if (glyph.Lit(x, y) != attribute.reverse) picture.At(left + x, top + y) = attribute.colour;
    }
  }
}

}  // namespace

std::set<char32_t> ScreenCharacters(const ScreenModel& screen) {
  std::set<char32_t> characters;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const CellCharacter character = CharacterAt(screen, row, column);
      if (character.width != 0) characters.insert(character.codePoint);
    }
  }
  return characters;
}

Picture DrawScreen(const ScreenModel& screen, const GlyphSet& glyphs, std::vector<MissingGlyph>& missing) {
  Picture picture;
  if (screen.MayHaveLitDots()) {
    for (int y = 0; y < kPlaneHeight; ++y) {
      for (int x = 0; x < kPlaneWidth; ++x) picture.At(x, y) = screen.Dot(x, y) & 7;
    }
  }
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const CellCharacter character = CharacterAt(screen, row, column);
      if (character.width == 0) continue;
      const int left = (column - 1) * kCellWidth;
      const int top = (row - 1) * kCellHeight;
      const TextAttribute& attribute = screen.At(row, column).attribute;
      const Glyph* glyph = glyphs.Find(character.codePoint);
      if (glyph != nullptr && glyph->width == character.width) {
        DrawGlyph(picture, left, top, *glyph, attribute);
        continue;
      }
      const bool narrowCentred = glyph != nullptr && glyph->width < character.width;
      missing.push_back({row, column, character.codePoint, narrowCentred});
      if (narrowCentred) {
        DrawGlyph(picture, left + (character.width - glyph->width) / 2, top, *glyph, attribute);
      } else {
        DrawOutline(picture, left, top, character.width, attribute.colour);
      }
    }
  }
  return picture;
}
