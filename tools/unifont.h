// GNU Unifont's glyphs as its .hex files give them: one line a code point,
// "XXXX:" then 32 hex digits (8 x 16 dots) or 64 (16 x 16), a row of dots
// at a time from the top, the leftmost dot in the highest bit. Dots count
// from 0, (0, 0) top left.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct Glyph {
  int width = 8;                     // 8 or 16 dots
  std::array<uint16_t, 16> rows{};   // dot x of a row is bit width - 1 - x
  bool Lit(int x, int y) const { return ((rows[static_cast<size_t>(y)] >> (width - 1 - x)) & 1) != 0; }
};

// False for a line that is no glyph (a comment, a blank line, a bad length).
bool ParseHexLine(std::string_view line, char32_t& codePoint, Glyph& glyph);

class GlyphSet {
 public:
  // Adds the glyphs of `wanted` that the file has and the set has not yet,
  // so the file read first wins. False, with the reason, when it cannot be
  // read.
  bool ReadHexFile(const std::string& path, const std::set<char32_t>& wanted, std::string& error);
  void Add(char32_t codePoint, const Glyph& glyph) { glyphs_.emplace(codePoint, glyph); }
  const Glyph* Find(char32_t codePoint) const;

 private:
  std::map<char32_t, Glyph> glyphs_;
};

inline constexpr const char* kUnifontDirectory = "/usr/share/unifont";

// The files in the order they are read: the Japanese glyphs win over the
// general ones.
std::vector<std::string> UnifontFiles(const std::string& directory);

// The version of Debian's package `unifont` as the package database names
// it, or "" when the package is not installed.
std::string UnifontVersion(const std::string& statusFile = "/var/lib/dpkg/status");
