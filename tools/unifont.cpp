// Only the glyphs a screen needs are kept: the files hold some 57,000 each.
#include "tools/unifont.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Eight digits are the most that fit in 32 bits, so the sum cannot overflow. "1F" gives 1, then 1
// * 16 + 15 = 31. On a bad digit `value` keeps what was read up to it.
bool ParseHex(std::string_view digits, uint32_t& value) {
  if (digits.empty() || digits.size() > 8) return false;
  value = 0;
  for (char c : digits) {
    const int digit = HexDigit(c);
    if (digit < 0) return false;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  return true;
}

// The result is a view into `line`, good only until that string changes. It is empty both for
// another field and for a field without a value.
std::string_view Field(std::string_view line, std::string_view name) {
  if (line.substr(0, name.size()) != name) return {};
  line.remove_prefix(name.size());
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  return line;
}

}  // namespace

bool ParseHexLine(std::string_view line, char32_t& codePoint, Glyph& glyph) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  uint32_t code = 0;
  if (!ParseHex(line.substr(0, colon), code)) return false;
  const std::string_view dots = line.substr(colon + 1);
  // The length alone sets the width: 16 rows of 2 digits make 32, 16 rows of 4 make 64.
  if (dots.size() != 32 && dots.size() != 64) return false;
  // Callers pass the same glyph again and again, so the old one is cleared first. A bad digit
  // further down leaves it partly filled, with `codePoint` untouched.
  glyph = Glyph{};
  glyph.width = dots.size() == 32 ? 8 : 16;
  const size_t rowDigits = static_cast<size_t>(glyph.width / 4);
  for (size_t y = 0; y < glyph.rows.size(); ++y) {
    uint32_t row = 0;
    if (!ParseHex(dots.substr(y * rowDigits, rowDigits), row)) return false;
    glyph.rows[y] = static_cast<uint16_t>(row);
  }
  codePoint = code;
  return true;
}

bool GlyphSet::ReadHexFile(const std::string& path, const std::set<char32_t>& wanted, std::string& error) {
  std::ifstream file(path);
  if (!file) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  std::string line;
  char32_t codePoint = 0;
  Glyph glyph;
  while (std::getline(file, line)) {
    // The parse has to come first: after a refused line `codePoint` still holds an earlier line's
    // value.
    if (!ParseHexLine(line, codePoint, glyph) || wanted.count(codePoint) == 0) continue;
    glyphs_.emplace(codePoint, glyph);  // keeps a glyph read earlier
  }
  // The loop ends at the end of the file as well as on a failure; only bad() tells a failed read
  // apart.
  if (file.bad()) {
    error = path + ": read error";
    return false;
  }
  return true;
}

const Glyph* GlyphSet::Find(char32_t codePoint) const {
  const auto found = glyphs_.find(codePoint);
  return found == glyphs_.end() ? nullptr : &found->second;
}

std::vector<std::string> UnifontFiles(const std::string& directory) {
  return {directory + "/unifont_jp.hex", directory + "/unifont.hex"};
}

std::string UnifontVersion(const std::string& statusFile) {
  std::ifstream status(statusFile);
  std::string line;
  bool inUnifont = false;
  bool installed = false;
  std::string version;
  while (std::getline(status, line)) {
    if (line.empty()) {
      // A stanza is judged at the blank line that ends it, so its fields may come in any order.
      if (inUnifont && installed) return version;
      inUnifont = installed = false;
      version.clear();
      continue;
    }
    if (line == "Package: unifont") inUnifont = true;
    if (Field(line, "Status:") == "install ok installed") installed = true;
    const std::string_view shown = Field(line, "Version:");
    if (!shown.empty()) version = shown;
  }
  // The last stanza may end without a blank line. A file that could not be opened also gets here,
  // with both flags false.
  return inUnifont && installed ? version : "";
}
