// For tests only: a small 25 x 80 terminal that understands the ANSI-style
// capabilities of TestCaps(), so a test can apply the presenter's bytes and
// look at the result, as a user would. Ambiguous-width characters take
// ambiguousWidth columns, as on a terminal set up for Japanese (2) or not
// (1). Overwriting half of a two-column character blanks its other half.
// Asked where the cursor is (ESC "[6n"), it keeps the answer for the test
// to send back. Rows and columns count from 1.
#pragma once

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/glyph_width.h"
#include "console/screen_model.h"
#include "console/sjis.h"
#include "console/terminal_caps.h"

// Supplies a fixed set of ANSI-style capability strings and a terminal model that interprets the
// bytes they produce. Fed bytes go one at a time to the escape parser, to the control characters
// or to the UTF-8 decoder, each of which says where the next one starts. They all work on one
// cursor, one pending-wrap flag and one set of current attributes, which printed cells copy. What
// the model cannot interpret is collected as short tags instead of failing, so a test can check
// that none came up.
inline TerminalCaps TestCaps() {
  TerminalCaps caps;
  caps.cup = "\x1b[%i%p1%d;%p2%dH";
  caps.clear = "\x1b[H\x1b[2J";
  caps.sgr0 = "\x1b[m";
  caps.setaf = "\x1b[3%p1%dm";
  caps.rev = "\x1b[7m";
  caps.blink = "\x1b[5m";
  caps.civis = "\x1b[?25l";
  caps.cnorm = "\x1b[?25h";
  caps.bel = "\x07";
  caps.el = "\x1b[K";
  caps.hpa = "\x1b[%i%p1%dG";
  caps.cuf = "\x1b[%p1%dC";
  caps.cr = "\r";
  caps.cud1 = "\n";
  caps.colors = 8;
  caps.am = true;
  caps.xenl = true;
  return caps;
}

class TestTerminal {
 public:
  struct Cell {
    std::string glyph = " ";  // "" on the right half of a two-column character
    int foreground = -1;      // ANSI number, -1 the default
    bool reverse = false;
    bool blink = false;
  };

  explicit TestTerminal(int ambiguousWidth = 1) : ambiguousWidth_(ambiguousWidth) {}

  // No parser state outlives a call: pass whole sequences and whole UTF-8 characters, since a
  // sequence split over two calls is reported as unknown and its rest is printed as text.
  void Feed(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
      const auto byte = static_cast<uint8_t>(bytes[i]);
      if (byte == 0x1B) {
        i = Escape(bytes, i);
      } else if (byte == 0x07) {
        ++bells_;
        ++i;
      } else if (byte == 0x0D) {
        column_ = 1;
        // Drops a pending wrap, so the next character goes to column 1 of this same row and not of
        // the one below.
        waiting_ = false;
        ++i;
      } else if (byte == 0x0A) {
        LineFeed();
        ++i;
      } else if (byte == 0x00 || byte == 0x0F) {
        ++i;  // a pad byte; shift in, to the character set in use anyway
      } else if (byte < 0x20 || byte == 0x7F) {
        unknown_ += "<C0>";
        ++i;
      } else {
        i = Character(bytes, i);
      }
    }
  }

  const Cell& At(int row, int column) const { return cells_[Index(row, column)]; }
  TextPosition Cursor() const { return {row_, column_}; }
  bool CursorVisible() const { return cursorVisible_; }
  int Bells() const { return bells_; }
  const std::string& Unknown() const { return unknown_; }  // sequences it did not understand
  // The answers to the questions it was asked since the last call.
  std::string TakeAnswers() {
    std::string answers;
    // The swap leaves answers_ empty, so each answer is handed out once.
    answers.swap(answers_);
    return answers;
  }

  std::string Row(int row) const {
    std::string text;
    // The right half of a two-column character adds nothing, so positions in this string are not
    // column numbers.
    for (int column = 1; column <= kScreenColumns; ++column) text += At(row, column).glyph;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }

  // Where the two show the user something else, "" where nothing: the
  // first such cell (a blank shows no colour unless reversed), the cursor,
  // or its visibility.
  std::string DifferenceFrom(const TestTerminal& other) const {
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        const Cell& a = At(row, column);
        const Cell& b = other.At(row, column);
        const bool plainBlanks = a.glyph == " " && b.glyph == " " && !a.reverse && !b.reverse;
        if (plainBlanks || (a.glyph == b.glyph && a.reverse == b.reverse && a.foreground == b.foreground &&
                            a.blink == b.blink)) {
          continue;
        }
        return "row " + std::to_string(row) + " column " + std::to_string(column) + ": \"" + a.glyph + "\" " +
               std::to_string(a.foreground) + (a.reverse ? " reverse" : "") + " against \"" + b.glyph + "\" " +
               std::to_string(b.foreground) + (b.reverse ? " reverse" : "") + "\n" + Row(row) + "\n" +
               other.Row(row);
      }
    }
    // While a wrap is pending the cursor counts as being in the last column; the pending wrap
    // itself is not compared.
    if (Cursor() != other.Cursor()) return "the cursor";
    if (CursorVisible() != other.CursorVisible()) return "the cursor's visibility";
    return "";
  }

  // Like ScreenText: rows 1 to the last non-blank one, each ended by "\n".
  std::string Text() const {
    // Blank rows above the last filled one stay as empty lines; a blank screen gives "".
    int last = kScreenRows;
    while (last > 0 && Row(last).empty()) --last;
    std::string text;
    for (int row = 1; row <= last; ++row) text += Row(row) + "\n";
    return text;
  }

 private:
  // Row 1 column 1 is cell 0 and row 2 column 1 is cell 80. There is no range check, so callers
  // keep both within the screen.
  static size_t Index(int row, int column) { return static_cast<size_t>((row - 1) * kScreenColumns + column - 1); }
  Cell& Mutable(int row, int column) { return cells_[Index(row, column)]; }

  size_t Escape(std::string_view bytes, size_t i) {
    if (i + 2 < bytes.size() && bytes[i + 1] == '(') return i + 3;  // character set choice
    if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
      unknown_ += "<ESC>";
      // Only the ESC is skipped; what follows it is read as ordinary bytes.
      return i + 1;
    }
    size_t j = i + 2;
    bool privateMode = j < bytes.size() && bytes[j] == '?';
    if (privateMode) ++j;
    int params[4] = {0, 0, 0, 0};
    int count = 0;
    bool any = false;
    for (; j < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[j])) || bytes[j] == ';'); ++j) {
      if (bytes[j] == ';') {
        // The index stops at 3 to stay inside params; digits of any further parameter run on into
        // the fourth.
        if (count < 3) ++count;
      } else {
        params[count] = params[count] * 10 + (bytes[j] - '0');
        any = true;
      }
    }
    // Turns the index of the last parameter into their number: "12;40" ends at index 1 and gives
    // 2. Without digits or semicolon it stays 0, which tells a bare "m" from one with parameters.
    if (any || count > 0) ++count;
    if (j >= bytes.size()) {
      unknown_ += "<cut>";
      return j;
    }
    Control(bytes[j], privateMode, params, count);
    return j + 1;
  }

  void Control(char final, bool privateMode, const int (&params)[4], int count) {
    if (privateMode) {
      if (params[0] == 25 && final == 'l') cursorVisible_ = false;
      else if (params[0] == 25 && final == 'h') cursorVisible_ = true;
      else if (params[0] != 12) unknown_ += "<?>";  // 12: cursor blinking, not kept
      return;
    }
    switch (final) {
      case 'H':
        // A missing or zero parameter means 1, and what lies outside the screen stops at its edge:
        // "0;99" goes to row 1, column 80.
        row_ = std::clamp(count > 0 && params[0] > 0 ? params[0] : 1, 1, kScreenRows);
        column_ = std::clamp(count > 1 && params[1] > 0 ? params[1] : 1, 1, kScreenColumns);
        waiting_ = false;
        break;
      case 'G':
        column_ = std::clamp(count > 0 && params[0] > 0 ? params[0] : 1, 1, kScreenColumns);
        waiting_ = false;
        break;
      case 'C':
        // Moving right never wraps: 5 columns on from column 78 ends in column 80.
        column_ = std::clamp(column_ + (count > 0 && params[0] > 0 ? params[0] : 1), 1, kScreenColumns);
        waiting_ = false;
        break;
      case 'n':
        if (params[0] == 6) {
          answers_ += "\x1b[" + std::to_string(row_) + ";" + std::to_string(column_) + "R";
        } else {
          unknown_ += "<n>";
        }
        break;
      case 'J':
        // Erasing leaves the cursor where it is; the clear string of TestCaps() sends it home
        // first with its own "H".
        if (params[0] == 2) {
          cells_.fill(Cell{});
        } else if (params[0] == 0) {
          for (int row = row_; row <= kScreenRows; ++row) {
            for (int column = row == row_ ? column_ : 1; column <= kScreenColumns; ++column) Mutable(row, column) = Blank();
          }
        } else {
          unknown_ += "<J>";
        }
        break;
      case 'K':
        for (int column = column_; column <= kScreenColumns; ++column) Mutable(row_, column) = Blank();
        break;
      case 'm':
        if (count == 0) Reset();
        // Codes apply from left to right, so "0;7" resets everything and then leaves only reverse
        // on.
        for (int k = 0; k < count; ++k) Attribute(params[k]);
        break;
      default:
        unknown_ += std::string("<CSI ") + final + ">";
    }
  }

  void Attribute(int code) {
    if (code == 0) Reset();
    else if (code == 7) reverse_ = true;
    else if (code == 5) blink_ = true;
    else if (code >= 30 && code <= 37) foreground_ = code - 30;
    else unknown_ += "<SGR>";
  }

  void Reset() {
    foreground_ = -1;
    reverse_ = blink_ = false;
  }

  Cell Blank() const {
    Cell blank;
    blank.reverse = reverse_;  // erasing uses the current background
    return blank;
  }

  // The column is kept, so a new line at the left edge needs a carriage return too. On the bottom
  // row the cursor stays and the screen scrolls: the top row is lost and a plain one comes in
  // below.
  void LineFeed() {
    waiting_ = false;
    if (row_ < kScreenRows) {
      ++row_;
      return;
    }
    // From the top down, so that each row is copied up before it is overwritten itself.
    for (int row = 1; row < kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) Mutable(row, column) = At(row + 1, column);
    }
    for (int column = 1; column <= kScreenColumns; ++column) Mutable(kScreenRows, column) = Cell{};
  }

  size_t Character(std::string_view bytes, size_t i) {
    const auto lead = static_cast<uint8_t>(bytes[i]);
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    const std::string glyph(bytes.substr(i, length));
    // The mask keeps the lead byte's payload bits, 0x0F for three bytes. E3 81 82 starts as 3,
    // becomes 0xC1 and ends as 0x3042.
    char32_t codePoint = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (size_t k = 1; k < length && i + k < bytes.size(); ++k) {
      codePoint = codePoint << 6 | (static_cast<uint8_t>(bytes[i + k]) & 0x3F);
    }
    const GlyphWidth kind = ClassifyGlyph(codePoint);
    const int width = kind == GlyphWidth::Narrow ? 1 : kind == GlyphWidth::Wide ? 2 : ambiguousWidth_;
    // A character that fills the last column leaves the cursor there, and only the next character
    // wraps. A two-column one that would start in column 80 moves down whole, so its right half
    // always has a cell in the same row.
    if (waiting_ || (width == 2 && column_ == kScreenColumns)) {
      column_ = 1;
      LineFeed();
    }
    Put(column_, glyph);
    if (width == 2) Put(column_ + 1, "");
    // A two-column character put in column 79 gives 81, past the edge: the cursor rests in column
    // 80 and the wrap is left pending.
    if (column_ + width > kScreenColumns) {
      column_ = kScreenColumns;
      waiting_ = true;
    } else {
      column_ += width;
    }
    return i + length;
  }

  // Both checks need the old glyph, so they come before it is replaced. With "a" put on the right
  // half of a wide character, the cell to the left becomes a space; put on the left half, the cell
  // to the right does. The neighbour keeps its colour and attributes.
  void Put(int column, const std::string& glyph) {
    Cell& cell = Mutable(row_, column);
    if (cell.glyph.empty() && column > 1 && !glyph.empty()) Mutable(row_, column - 1).glyph = " ";
    if (!cell.glyph.empty() && column < kScreenColumns && At(row_, column + 1).glyph.empty()) {
      Mutable(row_, column + 1).glyph = " ";
    }
    cell.glyph = glyph;
    cell.foreground = foreground_;
    cell.reverse = reverse_;
    cell.blink = blink_;
  }

  int ambiguousWidth_;
  std::array<Cell, kScreenRows * kScreenColumns> cells_{};
  int row_ = 1;
  int column_ = 1;
  // Set when the last column has just been filled. Moving the cursor, a carriage return or a line
  // feed clears it; erasing and attribute changes do not.
  bool waiting_ = false;
  int foreground_ = -1;
  bool reverse_ = false;
  bool blink_ = false;
  bool cursorVisible_ = true;
  int bells_ = 0;
  std::string unknown_;
  std::string answers_;
};

// The UTF-8 text of Shift-JIS bytes, for readable expectations.
inline std::string Utf8(char32_t codePoint) {
  std::string text;
  AppendUtf8(text, codePoint);
  return text;
}
