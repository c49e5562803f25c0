// The help screen. Rows and columns from 1; the rule and heading rows are
// written one after the other, each ending in a line end, the rate rows
// placed at their columns.
#include "editor/tariff_help.h"

#include <iterator>
#include <string>

#include "console/console.h"
#include "editor/editor_texts.h"
#include "editor/main_screen.h"
#include "console/sjis.h"

namespace {

// A piece of text in one colour. It starts where the piece before it ended, so a row ends only
// where a text holds "\n".
struct HelpText {
  int colour;
  const char* utf8;
};

constexpr char kSquares[] =
    "■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■";  // 39, 78 columns
constexpr char kDashes[] =
    "------------------------------------------------------------------------------";  // 78

// Rows 1 to 5 up to row 5's second heading, which starts at column 51.
constexpr HelpText kHeadRows[] = {
    {kBlue, "\n\n"}, {kBlue, kSquares}, {kBlue, "\n"},
    {kWhiteText, kDashes}, {kWhiteText, "\n"},
    {kGreen, "ＮＴＴ電話料金（秒／１０円)"},
};
// Kept out of kHeadRows because it needs a column of its own; its line end takes printing on to
// row 6, where kUnderHeadRows begins.
constexpr HelpText kNewCarrierHeading = {kYellow, "新電電電話料金（秒／１０円)\n"};
constexpr int kNewCarrierHeadingColumn = 51;

// Rows 6 to 9.
constexpr HelpText kUnderHeadRows[] = {
    {kWhiteText, kDashes}, {kWhiteText, "\n"},
    {kWhiteText, " 日　中　　夜　間　 深　夜                         日　中　　夜　間　 深　夜\n"},
    {kCyan, "(8～19時)(19～23時)(23～8時)    　　　　　　　　　(8～19時)(19～23時)(23～8時)\n"},
    {kWhiteText, kDashes}, {kWhiteText, "\n"},
};

// One distance band; each carrier's text holds its day, evening and night seconds in that order.
struct RateRow {
  const char* ntt;
  const char* distance;
  const char* newCarrier;
};

// Has to be the row after kUnderHeadRows. The rate rows are placed by number, so a line added
// above would be overwritten unless this moves too.
constexpr int kFirstRateRow = 10;
constexpr int kDistanceColumn = 29;
constexpr int kNewCarrierColumn = 53;

// Bands (0) to (7) of the choice lists, in the same order. Fixed texts:
// tariff_help_test.cpp holds every figure to ratemark's pricing.
constexpr RateRow kRates[] = {
    {"180秒     180秒      240秒", "（   区域内(市内)   ）", "45秒      45秒      60秒"},
    {"90        90        120", "（        ～  ２０km）", "45        45        60"},
    {"45        45         60", "（  ２１km～  ３０km）", "45        45        60"},
    {"36        36         60", "（  ３１km～  ６０km）", "36        45        60"},
    {"22.5      30         45", "（  ６１km～１００km）", "24        36        45"},
    {"16.5      22.5       30", "（１０１km～１６０km）", "18        26        36"},
    {"16.5      18         22.5", "（１６１km～１７０km）", "18        26        36"},
    {"16.5      18         22.5", "（１７１km～  以上  ）", "18        20        26\n"},
};

// Rows 18 to 20.
constexpr HelpText kFootRows[] = {
    {kWhiteText, kDashes}, {kWhiteText, "\n"},
    {kBlue, "\n"}, {kBlue, kSquares}, {kBlue, "\n"},
};

// The tables' texts converted for the screen, index for index; the colours stay in the tables.
struct HelpTexts {
  std::string head[std::size(kHeadRows)];
  std::string newCarrierHeading;
  std::string underHead[std::size(kUnderHeadRows)];
  std::string ntt[std::size(kRates)];
  std::string distance[std::size(kRates)];
  std::string newCarrier[std::size(kRates)];
  std::string foot[std::size(kFootRows)];
};

// Runs during static initialization, so Sjis must already work before main. The tables it reads
// are constexpr and need no such care.
HelpTexts MakeTexts() {
  HelpTexts t;
  for (size_t i = 0; i < std::size(kHeadRows); ++i) t.head[i] = Sjis(kHeadRows[i].utf8);
  t.newCarrierHeading = Sjis(kNewCarrierHeading.utf8);
  for (size_t i = 0; i < std::size(kUnderHeadRows); ++i) t.underHead[i] = Sjis(kUnderHeadRows[i].utf8);
  for (size_t i = 0; i < std::size(kRates); ++i) {
    t.ntt[i] = Sjis(kRates[i].ntt);
    t.distance[i] = Sjis(kRates[i].distance);
    t.newCarrier[i] = Sjis(kRates[i].newCarrier);
  }
  for (size_t i = 0; i < std::size(kFootRows); ++i) t.foot[i] = Sjis(kFootRows[i].utf8);
  return t;
}

// Made before main, once.
const HelpTexts helpTexts = MakeTexts();

// Not to be used from another file's static initializer, which may run before the texts are made.
const HelpTexts& Texts() { return helpTexts; }

// N is deduced from both arrays, so a colour table and a text array of different lengths do not
// compile.
template <size_t N>
void PrintRows(const HelpText (&rows)[N], const std::string (&texts)[N]) {
  for (size_t i = 0; i < N; ++i) {
    SetTextColor(rows[i].colour);
    Print(texts[i]);
  }
}

}  // namespace

// The editor is not changed while the help shows, so the redraw finds the same current row.
void ShowTariffHelp(EditorState& editor) {
  DrawTariffHelp();
  ReadKey();
  // Drops what was typed beyond the key just read, so that it does not act on the editor.
  DiscardInput();
  Print(HostsetTexts().bell);
  // The screen is rebuilt before the data row goes into it; the cursor, hidden since
  // DrawTariffHelp, comes back last.
  DrawMainScreen(editor);
  ShowCurrentRow(editor);
  ShowCursor(1);
}

void DrawTariffHelp() {
  const HelpTexts& texts = Texts();
  ClearScreen();
  ShowCursor(0);
  PrintRows(kHeadRows, texts.head);
  // The NTT heading is 27 cells wide and has no line end, so the second heading is placed on the
  // same row.
  SetTextPosition(5, kNewCarrierHeadingColumn);
  SetTextColor(kNewCarrierHeading.colour);
  Print(texts.newCarrierHeading);
  PrintRows(kUnderHeadRows, texts.underHead);
  for (size_t i = 0; i < std::size(kRates); ++i) {
    const int row = kFirstRateRow + static_cast<int>(i);
    SetTextColor(kGreen);
    // Lines up the units digits: "180" starts in column 1 and "90" in column 2, so both end in
    // column 3.
    SetTextPosition(row, i == 0 ? 1 : 2);
    Print(texts.ntt[i]);
    SetTextColor(kWhiteText);
    SetTextPosition(row, kDistanceColumn);
    Print(texts.distance[i]);
    SetTextColor(kYellow);
    SetTextPosition(row, kNewCarrierColumn);
    Print(texts.newCarrier[i]);
  }
  // Starts on row 18 through the line end in the last band's new-carrier text; without it the rule
  // would follow the figures on row 17.
  PrintRows(kFootRows, texts.foot);
}
