// The editor screen. Text at (row, column) from 1; frame figures in dots
// (x, y) from 0 on the 640 x 400 plane.
#include "editor/main_screen.h"

#include <iterator>
#include <string>

#include "console/console.h"
#include "editor/editor_texts.h"
#include "editor/seconds_choice.h"
#include "console/sjis.h"
#include "text/text_builder.h"

namespace {

struct PlacedText {
  int row;
  int column;
  int colour;
  const char* utf8;
};

constexpr PlacedText kHeader[] = {
    {1, 42, kWhiteText, "１＝ＮＴＴ"},
    {2, 2, kCyan, "No."},
    {2, 8, kCyan, "センター名"},
    {2, 30, kGreen, "ＮＴＴ秒数"},
    {2, 42, kWhiteText, "２＝新電電"},
    {2, 54, kYellow, "新電電秒数"},
    {6, 1, kYellow, "<INS>=センター名入力　　 <f･10>=ＤＩＳＫ保存  　 <ESC>= 中断 　  <HELP>=料金表"},
};

struct FrameFigure {
  bool box;  // a rectangle outline; otherwise a line
  int x1, y1, x2, y2;
};

// The header box, the data-row box below it and the field separators; the
// lone line at y = 352 separates the legend's distance tariffs from the flat ones.
constexpr FrameFigure kFrame[] = {
    {false, 8, 352, 582, 352},  {true, 0, 0, 512, 40},     {true, 0, 40, 512, 70},
    {false, 0, 0, 0, 72},       {false, 36, 0, 36, 70},    {false, 216, 0, 216, 70},
    {true, 318, 0, 322, 70},    {true, 414, 0, 418, 70},
};

constexpr int kNumberColumn = 2;
constexpr int kNameColumn = 6;
constexpr int kFlatRateColumn = 29;
constexpr int kNttNumberColumn = 31;
constexpr int kNttUnitColumn = 35;
constexpr int kNewCarrierNumberColumn = 56;
constexpr int kNewCarrierUnitColumn = 60;
constexpr std::string_view kRowBlank =
    "                                                                ";  // columns 2 to 65

struct ShownCode {
  const char* code;
  const char* shown;
};

// Flat-rate codes show their plan in place of a number and unit.
constexpr ShownCode kFlatRateShown[] = {
    {"1800", "ﾃﾚﾎｰﾀﾞｲ1800"},
    {"3600", "ﾃﾚﾎｰﾀﾞｲ3600"},
    {"3601", "ﾃﾚﾎｰﾀﾞｲ360A"},
};

struct ScreenTexts {
  std::string header[std::size(kHeader)];
  std::string flatRate[std::size(kFlatRateShown)];
};

ScreenTexts MakeTexts() {
  ScreenTexts t;
  for (size_t i = 0; i < std::size(kHeader); ++i) t.header[i] = Sjis(kHeader[i].utf8);
  for (size_t i = 0; i < std::size(kFlatRateShown); ++i) t.flatRate[i] = Sjis(kFlatRateShown[i].shown);
  return t;
}

// Made before main, once.
const ScreenTexts screenTexts = MakeTexts();

const ScreenTexts& Texts() { return screenTexts; }

void PrintAt(int row, int column, std::string_view text) {
  SetTextPosition(row, column);
  Print(text);
}

void ShowNttSeconds(const char* code) {
  for (size_t i = 0; i < std::size(kFlatRateShown); ++i) {
    if (std::string_view(code) == kFlatRateShown[i].code) {
      PrintAt(kDataRow, kFlatRateColumn, Texts().flatRate[i]);
      return;
    }
  }
  // "16" is the code of the far bands, whose day rate is that of "16.5".
  PrintAt(kDataRow, kNttNumberColumn, std::string_view(code) == "16" ? "16.5" : code);
  PrintAt(kDataRow, kNttUnitColumn, HostsetTexts().secondsUnit);
}

void ShowNewCarrierSeconds(const char* code) {
  // "17", the farthest band, has the day rate of "18".
  PrintAt(kDataRow, kNewCarrierNumberColumn, std::string_view(code) == "17" ? "18" : code);
  PrintAt(kDataRow, kNewCarrierUnitColumn, HostsetTexts().secondsUnit);
}

}  // namespace

void DrawMainScreen(const EditorState& editor) {
  OpenScreen();
  ClearScreen();
  DrawTariffLegend();
  SetLineColor(kBlue);
  for (const FrameFigure& figure : kFrame) {
    if (figure.box) {
      DrawBox(figure.x1, figure.y1, figure.x2, figure.y2);
    } else {
      MoveTo(figure.x1, figure.y1);
      LineTo(figure.x2, figure.y2);
    }
  }
  for (size_t i = 0; i < std::size(kHeader); ++i) {
    SetTextColor(kHeader[i].colour);
    PrintAt(kHeader[i].row, kHeader[i].column, Texts().header[i]);
  }
  ShowCurrentRow(editor);
  SetTextPosition(kDataRow, kCarrierColumn);
}

void ShowCurrentRow(const EditorState& editor) {
  const int column = GetTextPosition().column;
  const HostTextEntry& entry = CurrentEntry(editor);
  PrintAt(kDataRow, kNumberColumn, kRowBlank);
  SetTextColor(kWhiteText);
  TextBuilder number;
  number.AppendNumber(editor.currentRow);
  PrintAt(kDataRow, kNumberColumn, number.View());
  PrintAt(kDataRow, kNameColumn, entry.centerName);
  SetTextColor(kGreen);
  ShowNttSeconds(entry.nttSeconds);
  SetTextColor(kWhiteText);
  PrintAt(kDataRow, kCarrierColumn, entry.carrier);
  SetTextColor(kYellow);
  ShowNewCarrierSeconds(entry.newCarrierSeconds);
  SetTextPosition(kDataRow, column);
}
