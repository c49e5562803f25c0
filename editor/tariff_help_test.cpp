#include "editor/tariff_help.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include "annotator/tariff.h"
#include "console/console.h"
#include "console/key_codes.h"
#include "editor/editor_texts.h"
#include "editor/host_file.h"
#include "editor/main_screen.h"
#include "editor/seconds_choice.h"
#include "editor/test_screen_map.h"
#include "hosttable/host_table.h"
#include "text/number_text.h"

namespace {

const std::string kSquares = [] {
  std::string line;
  for (int i = 0; i < 39; ++i) line += "■";
  return line;
}();
const std::string kDashes(78, '-');

std::vector<MapText> HelpScreenMap() {
  return {
      {3, 1, 1, kSquares},
      {4, 1, 7, kDashes},
      {5, 1, 2, "ＮＴＴ電話料金（秒／１０円)"},
      {5, 51, 6, "新電電電話料金（秒／１０円)"},
      {6, 1, 7, kDashes},
      {7, 1, 7, " 日　中　　夜　間　 深　夜                         日　中　　夜　間　 深　夜"},
      {8, 1, 3, "(8～19時)(19～23時)(23～8時)    　　　　　　　　　(8～19時)(19～23時)(23～8時)"},
      {9, 1, 7, kDashes},
      {10, 1, 2, "180秒     180秒      240秒"},
      {10, 29, 7, "（   区域内(市内)   ）"},
      {10, 53, 6, "45秒      45秒      60秒"},
      {11, 2, 2, "90        90        120"},
      {11, 29, 7, "（        ～  ２０km）"},
      {11, 53, 6, "45        45        60"},
      {12, 2, 2, "45        45         60"},
      {12, 29, 7, "（  ２１km～  ３０km）"},
      {12, 53, 6, "45        45        60"},
      {13, 2, 2, "36        36         60"},
      {13, 29, 7, "（  ３１km～  ６０km）"},
      {13, 53, 6, "36        45        60"},
      {14, 2, 2, "22.5      30         45"},
      {14, 29, 7, "（  ６１km～１００km）"},
      {14, 53, 6, "24        36        45"},
      {15, 2, 2, "16.5      22.5       30"},
      {15, 29, 7, "（１０１km～１６０km）"},
      {15, 53, 6, "18        26        36"},
      {16, 2, 2, "16.5      18         22.5"},
      {16, 29, 7, "（１６１km～１７０km）"},
      {16, 53, 6, "18        26        36"},
      {17, 2, 2, "16.5      18         22.5"},
      {17, 29, 7, "（１７１km～  以上  ）"},
      {17, 53, 6, "18        20        26"},
      {18, 1, 7, kDashes},
      {20, 1, 1, kSquares},
  };
}

class TariffHelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FillDefaultRows(editor);
    editor.currentRow = 63;
    SetField(CurrentEntry(editor).nttSeconds, "3600");
    DrawMainScreen(editor);
    SetTextPosition(4, 29);
  }
  EditorState editor{};
};

TEST_F(TariffHelpTest, TheRatesShowWithTheCursorHidden) {
  DrawTariffHelp();
  EXPECT_EQ(DifferencesFromMap(CurrentScreen(), HelpScreenMap()), "");
  EXPECT_EQ(DifferencesFromFrame(CurrentScreen(), {}, 1), "");
  EXPECT_EQ(GetTextPosition(), (TextPosition{17, 53}));
  EXPECT_FALSE(CurrentScreen().cursorVisible);
}

// Whatever key leaves the help screen does nothing else.
TEST_F(TariffHelpTest, AnyKeyGoesBackToTheSameRow) {
  const char* keys[] = {"\x1b", "\r", "\x1b[21~", "\x1b[A", "x", "\x1bOP"};
  for (const char* key : keys) {
    SCOPED_TRACE(key + 1);
    SetUp();
    const int bells = CurrentScreen().pendingBells;
    SetTestInput(key);
    ShowTariffHelp(editor);
    EXPECT_EQ(DifferencesFromMap(CurrentScreen(), EditorScreenMap({
                                                      {4, 2, 7, "63"},
                                                      {4, 29, 2, "ﾃﾚﾎｰﾀﾞｲ3600"},
                                                      {4, 42, 7, "ＮＴＴ"},
                                                      {4, 60, 6, "秒"},
                                                  })),
              "");
    EXPECT_EQ(DifferencesFromFrame(CurrentScreen(), EditorFrame(), 1), "");
    EXPECT_EQ(GetTextPosition(), (TextPosition{4, 42}));
    EXPECT_TRUE(CurrentScreen().cursorVisible);
    EXPECT_EQ(CurrentScreen().pendingBells, bells + 1);
    EXPECT_EQ(editor.currentRow, 63);
  }
}

// The rates --------------------------------------------------------------
//
// ratemark prices by the tables of annotator/tariff.cpp; the help screen,
// the legend, the choice labels and the shown-as texts of the data row are
// fixed texts of their own. Read back from the screen as drawn, every
// figure must be what pricing gives for the code that its key stores.

// The numbers that the cells of a row show from `first` to `last`, in
// order: ASCII and full-width digits alike, with a point of either width.
std::vector<float> NumbersOnScreen(int row, int first, int last) {
  const ScreenModel& screen = CurrentScreen();
  std::vector<float> numbers;
  std::string number;
  const auto endNumber = [&] {
    if (number.empty()) return;
    float value = 0;
    std::from_chars(number.data(), number.data() + number.size(), value);
    numbers.push_back(value);
    number.clear();
  };
  for (int column = first; column <= last; ++column) {
    const Cell& cell = screen.At(row, column);
    char32_t glyph = SingleGlyph(cell.byte);
    if (cell.kind == CellKind::Lead && column < last) {
      glyph = PairGlyph(cell.byte, screen.At(row, ++column).byte);
      if (glyph >= U'０' && glyph <= U'９') glyph = U'0' + (glyph - U'０');
      if (glyph == U'．') glyph = U'.';
    }
    if ((glyph >= U'0' && glyph <= U'9') || glyph == U'.') {
      number += static_cast<char>(glyph);
    } else {
      endNumber();
    }
  }
  endNumber();
  return numbers;
}

struct Bands {
  float day, evening, night;
};

// What SelectTariff gives a host of that carrier with that stored code at
// 10, 20 and 2 o'clock on a weekday.
Bands PricedBands(const std::string& carrier, const char* code) {
  HostTable table;
  std::memset(&table, 0, sizeof table);
  HostEntry& host = table.entries[0];
  std::memcpy(host.carrier, carrier.data(), carrier.size());
  const float seconds = ReadSecondsCode(code, std::strlen(code));
  (carrier == HostsetTexts().ntt ? host.nttSeconds : host.newCarrierSeconds) = seconds;
  const auto rate = [&](int16_t hour) { return SelectTariff(table, 0, hour, 1996, 5, 14); };  // a Tuesday
  return {rate(10), rate(20), rate(2)};
}

struct CarrierScreens {
  const char* name;
  std::string carrier;
  void (*choose)(EditorState&, KeyCode);
  char (HostTextEntry::*code)[10];
  int fieldColumn;   // of the seconds field on row 4
  int numberColumn;  // where the data row shows the number
  int legendFirst, legendLast;
  int helpFirst, helpLast;
};

// Keys "0" to "7" are the distance bands of both carriers: legend rows 15
// to 22, help screen rows 10 to 17.
TEST(TariffScreens, EveryFigureIsWhatTheKeysCodeIsPricedAt) {
  const CarrierScreens carriers[] = {
      {"NTT", HostsetTexts().ntt, ChooseNttSeconds, &HostTextEntry::nttSeconds, 29, 31, 1, 27, 1, 28},
      {"new carrier", HostsetTexts().newCarrier, ChooseNewCarrierSeconds, &HostTextEntry::newCarrierSeconds,
       54, 56, 54, 80, 53, 80},
  };
  for (const CarrierScreens& c : carriers) {
    DrawTariffHelp();
    std::vector<std::vector<float>> help;
    for (int band = 0; band < 8; ++band) help.push_back(NumbersOnScreen(10 + band, c.helpFirst, c.helpLast));

    EditorState editor{};
    FillDefaultRows(editor);
    SetField(CurrentEntry(editor).carrier, c.carrier);
    DrawMainScreen(editor);
    for (int band = 0; band < 8; ++band) {
      const char key = static_cast<char>('0' + band);
      SCOPED_TRACE(std::string(c.name) + " key " + key);
      const std::vector<float> legend = NumbersOnScreen(15 + band, c.legendFirst, c.legendLast);
      SetTextPosition(4, c.fieldColumn);
      c.choose(editor, CharacterKey(static_cast<uint8_t>(key)));
      const std::vector<float> label = NumbersOnScreen(4, c.fieldColumn, c.fieldColumn + 10);
      ShowCurrentRow(editor);
      const std::vector<float> shown = NumbersOnScreen(4, c.numberColumn, c.numberColumn + 3);
      const char* code = CurrentEntry(editor).*c.code;

      const Bands priced = PricedBands(c.carrier, code);
      ASSERT_EQ(help[band].size(), 3u);
      EXPECT_EQ(priced.day, help[band][0]) << "code " << code << " by day";
      EXPECT_EQ(priced.evening, help[band][1]) << "code " << code << " in the evening";
      EXPECT_EQ(priced.night, help[band][2]) << "code " << code << " at night";
      ASSERT_EQ(legend.size(), 2u);  // the key, then the rate
      EXPECT_EQ(legend[1], priced.day) << "legend, code " << code;
      EXPECT_EQ(label, std::vector<float>{priced.day}) << "label, code " << code;
      EXPECT_EQ(shown, std::vector<float>{priced.day}) << "shown as, code " << code;
    }
  }
}

// The ﾃﾚﾎｰﾀﾞｲ keys have no row on the help screen: by day and in the
// evening they are priced as the band their legend names, and at night
// their code is the plan's marker. Their label is what the row shows.
TEST(TariffScreens, FlatRateKeysArePricedAsTheirBandByDay) {
  struct Case {
    char key;
    int helpRow;  // the band of the legend's distance text
    float marker;
  };
  const Case cases[] = {{'8', 10, kFlatRate1800}, {'A', 10, kFlatRate3601}, {'B', 11, kFlatRate3600}};
  DrawTariffHelp();
  std::vector<std::vector<float>> help;
  for (const Case& c : cases) help.push_back(NumbersOnScreen(c.helpRow, 1, 28));

  EditorState editor{};
  FillDefaultRows(editor);
  DrawMainScreen(editor);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(std::string("key ") + cases[i].key);
    SetTextPosition(4, 29);
    ChooseNttSeconds(editor, CharacterKey(static_cast<uint8_t>(cases[i].key)));
    std::string label;
    for (int column = 29; column < 40; ++column) label += static_cast<char>(CurrentScreen().At(4, column).byte);
    ShowCurrentRow(editor);
    std::string shown;
    for (int column = 29; column < 40; ++column) shown += static_cast<char>(CurrentScreen().At(4, column).byte);

    const Bands priced = PricedBands(HostsetTexts().ntt, CurrentEntry(editor).nttSeconds);
    ASSERT_EQ(help[i].size(), 3u);
    EXPECT_EQ(priced.day, help[i][0]);
    EXPECT_EQ(priced.evening, help[i][1]);
    EXPECT_EQ(priced.night, cases[i].marker);
    EXPECT_EQ(label, shown);
  }
}

}  // namespace
