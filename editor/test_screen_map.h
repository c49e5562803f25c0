// For tests only: the screen as the screen maps describe it, built as a
// screen value from placed texts, compared with the program's screen cell
// by cell (every byte, and the colour of every non-blank cell), and the
// frame of the graphics plane compared dot by dot with the axis-aligned
// segments it must consist of. Rows and columns from 1; dots from 0.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/screen_model.h"
#include "console/screen_ops.h"
#include "console/screen_writer.h"
#include "console/sjis.h"

struct MapText {
  int row;
  int column;
  int colour;
  std::string utf8;  // written from (row, column); "\n" continues at column 1
};

inline ScreenModel ScreenOfMap(const std::vector<MapText>& map) {
  ScreenModel screen;
  for (const MapText& text : map) {
    SetTextPosition(screen, text.row, text.column);
    SetTextColor(screen, text.colour);
    WriteText(screen, Sjis(text.utf8));
  }
  return screen;
}

inline std::string CellText(const ScreenModel& screen, int row, int column) {
  const Cell& cell = screen.At(row, column);
  std::string text;
  if (cell.kind == CellKind::Lead && column < kScreenColumns) {
    AppendUtf8(text, PairGlyph(cell.byte, screen.At(row, column + 1).byte));
  } else if (cell.kind == CellKind::Trail) {
    text = "(trail)";
  } else {
    AppendUtf8(text, SingleGlyph(cell.byte));
  }
  return text + " in colour " + std::to_string(cell.attribute.colour);
}

// "" when the screen shows exactly the expected one; else the first differences.
inline std::string DifferencesFromScreen(const ScreenModel& screen, const ScreenModel& expected) {
  std::string differences;
  int count = 0;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& want = expected.At(row, column);
      const Cell& got = screen.At(row, column);
      const bool same = want.byte == got.byte && want.kind == got.kind &&
                        (want.IsBlank() || want.attribute == got.attribute);
      if (same) continue;
      if (++count <= 5) {
        differences += "(" + std::to_string(row) + "," + std::to_string(column) + "): want " +
                       CellText(expected, row, column) + ", got " + CellText(screen, row, column) + "\n";
      }
    }
  }
  if (count > 5) differences += std::to_string(count) + " cells differ\n";
  return differences;
}

inline std::string DifferencesFromMap(const ScreenModel& screen, const std::vector<MapText>& map) {
  return DifferencesFromScreen(screen, ScreenOfMap(map));
}

struct Segment {
  int x1, y1, x2, y2;  // horizontal or vertical, ends included
};

inline bool OnSegment(const Segment& s, int x, int y) {
  return x >= std::min(s.x1, s.x2) && x <= std::max(s.x1, s.x2) && y >= std::min(s.y1, s.y2) &&
         y <= std::max(s.y1, s.y2);
}

// "" when the lit dots are exactly those of the segments, in `colour`.
inline std::string DifferencesFromFrame(const ScreenModel& screen, const std::vector<Segment>& segments,
                                        uint8_t colour) {
  std::string differences;
  int count = 0;
  for (int y = 0; y < kPlaneHeight; ++y) {
    for (int x = 0; x < kPlaneWidth; ++x) {
      bool lit = false;
      for (const Segment& s : segments) lit = lit || OnSegment(s, x, y);
      const uint8_t want = lit ? colour : 0;
      if (screen.Dot(x, y) == want) continue;
      if (++count <= 5) {
        differences += "dot (" + std::to_string(x) + "," + std::to_string(y) + "): want " +
                       std::to_string(want) + ", got " + std::to_string(screen.Dot(x, y)) + "\n";
      }
    }
  }
  if (count > 5) differences += std::to_string(count) + " dots differ\n";
  return differences;
}

// The editor screen without its data row (rows 1, 2, 6 and 12 to 24).
inline std::vector<MapText> EditorScreenMap() {
  return {
      {1, 42, 7, "１＝ＮＴＴ"},
      {2, 2, 3, "No."},
      {2, 8, 3, "センター名"},
      {2, 30, 2, "ＮＴＴ秒数"},
      {2, 42, 7, "２＝新電電"},
      {2, 54, 6, "新電電秒数"},
      {6, 1, 6, "<INS>=センター名入力　　 <f･10>=ＤＩＳＫ保存  　 <ESC>= 中断 　  <HELP>=料金表"},
      {12, 10, 3, "下の番号で入力してください（日中１０円でかけられる秒数）"},
      {13, 1, 1, "         " + std::string(55, '=')},
      {14, 9, 6, " ＜ ＮＴＴ ＞" + std::string(34, ' ') + "＜ 新電電 ＞"},
      {15, 1, 2, " （０）　１８０　　秒"}, {15, 28, 7, "（　区域内（市内）　）"}, {15, 54, 6, "（０）　４５　　秒"},
      {16, 1, 2, " （１）　　９０　　秒"}, {16, 28, 7, "（        ～  ２０km）"}, {16, 54, 6, "（１）　４５　　秒"},
      {17, 1, 2, " （２）　　４５　　秒"}, {17, 28, 7, "（　２１km～　３０km）"}, {17, 54, 6, "（２）　４５　　秒"},
      {18, 1, 2, " （３）　　３６　　秒"}, {18, 28, 7, "（　３１km～　６０km）"}, {18, 54, 6, "（３）　３６　　秒"},
      {19, 1, 2, " （４）　　２２．５秒"}, {19, 28, 7, "（　６１km～１００km）"}, {19, 54, 6, "（４）　２４　　秒"},
      {20, 1, 2, " （５）　　１６．５秒"}, {20, 28, 7, "（１０１km～１６０km）"}, {20, 54, 6, "（５）　１８　　秒"},
      {21, 1, 2, " （６）　　１６．５秒"}, {21, 28, 7, "（１６１km～１７０km）"}, {21, 54, 6, "（６）　１８　　秒"},
      {22, 1, 2, " （７）　　１６．５秒"}, {22, 28, 7, "（１７１km～　以上　）"}, {22, 54, 6, "（７）　１８　　秒"},
      {23, 1, 2, " （８）ＮＴＴﾃﾚﾎｰﾀﾞｲ 1800"}, {23, 28, 7, "（市内）"},
      {24, 1, 2, " （Ａ）ＮＴＴﾃﾚﾎｰﾀﾞｲ 3600"}, {24, 28, 7, "（市内）"},
      {24, 36, 2, "　（Ｂ）ＮＴＴﾃﾚﾎｰﾀﾞｲ 3600"}, {24, 62, 7, "（～２０km）"},
  };
}

// The editor screen with a data row: number, name, the texts of the seconds
// fields and the carrier, each at its column with its colour.
inline std::vector<MapText> EditorScreenMap(const std::vector<MapText>& dataRow) {
  std::vector<MapText> map = EditorScreenMap();
  map.insert(map.end(), dataRow.begin(), dataRow.end());
  return map;
}

// The frame lines as the segments they light: two stacked boxes, the
// single and double separators, the legend's line at y = 352.
inline std::vector<Segment> EditorFrame() {
  std::vector<Segment> segments = {
      {8, 352, 582, 352},
      {0, 0, 0, 72},
      {36, 0, 36, 70},
      {216, 0, 216, 70},
  };
  const Segment boxes[] = {{0, 0, 512, 40}, {0, 40, 512, 70}, {318, 0, 322, 70}, {414, 0, 418, 70}};
  for (const Segment& b : boxes) {
    segments.push_back({b.x1, b.y1, b.x2, b.y1});
    segments.push_back({b.x1, b.y2, b.x2, b.y2});
    segments.push_back({b.x1, b.y1, b.x1, b.y2});
    segments.push_back({b.x2, b.y1, b.x2, b.y2});
  }
  return segments;
}

// For death tests, whose screen dies with them: when the program ends, its
// screen is compared with the map and the result written to standard error
// as "screen differences: [...]", with the held text position and whether
// the cursor shows, for the test's regular expression.
// The expected screen is made at once: the text conversion may be gone by
// the time the exit handlers run.
inline void CheckScreenAtExit(const std::vector<MapText>& map) {
  static ScreenModel* expected = nullptr;
  expected = new ScreenModel(ScreenOfMap(map));
  std::atexit([] {
    const ScreenModel& screen = CurrentScreen();
    const std::string report = "screen differences: [" + DifferencesFromScreen(screen, *expected) + "] at " +
                               std::to_string(screen.textPosition.row) + "," +
                               std::to_string(screen.textPosition.column) +
                               (screen.cursorVisible ? " shown" : " hidden") + "\n";
    std::fputs(report.c_str(), stderr);
  });
}
