// The choice tables read like the legend on the screen: one record per key
// with its legend text, the code stored and the label shown. Rows and
// columns from 1. tariff_help_test.cpp prices each key's code and holds
// the legend and the label to its day rate.
#include "editor/seconds_choice.h"

#include <iterator>
#include <string>

#include "console/console.h"
#include "editor/editor_texts.h"
#include "console/sjis.h"

namespace {

// The legend and distance are drawn once with the screen; a key press stores the code and prints
// the label. Columns are kept per record because A and B share row 24, B starting at column 36.
struct NttChoice {
  char key;  // upper case for the letters; "a" counts as "A"
  int row;
  int legendColumn;
  int distanceColumn;
  const char* legend;
  const char* distance;
  const char* code;
  const char* label;  // 11 bytes covering the field as the row shows it
};

// Several keys can share a day rate: 5 stores "16.5" while 6 and 7 both store "16", and all three
// show 16.5. The stored "16" therefore does not tell which of 6 and 7 was typed.
constexpr NttChoice kNttChoices[] = {
    {'0', 15, 1, 28, " （０）　１８０　　秒", "（　区域内（市内）　）", "180", "  180 秒   "},
    {'1', 16, 1, 28, " （１）　　９０　　秒", "（        ～  ２０km）", "90", "  90  秒   "},
    {'2', 17, 1, 28, " （２）　　４５　　秒", "（　２１km～　３０km）", "45", "  45  秒   "},
    {'3', 18, 1, 28, " （３）　　３６　　秒", "（　３１km～　６０km）", "36", "  36  秒   "},
    {'4', 19, 1, 28, " （４）　　２２．５秒", "（　６１km～１００km）", "22.5", "  22.5秒   "},
    {'5', 20, 1, 28, " （５）　　１６．５秒", "（１０１km～１６０km）", "16.5", "  16.5秒   "},
    {'6', 21, 1, 28, " （６）　　１６．５秒", "（１６１km～１７０km）", "16", "  16.5秒   "},
    {'7', 22, 1, 28, " （７）　　１６．５秒", "（１７１km～　以上　）", "16", "  16.5秒   "},
    {'8', 23, 1, 28, " （８）ＮＴＴﾃﾚﾎｰﾀﾞｲ 1800", "（市内）", "1800", "ﾃﾚﾎｰﾀﾞｲ1800"},
    {'A', 24, 1, 28, " （Ａ）ＮＴＴﾃﾚﾎｰﾀﾞｲ 3600", "（市内）", "3601", "ﾃﾚﾎｰﾀﾞｲ360A"},
    {'B', 24, 36, 62, "　（Ｂ）ＮＴＴﾃﾚﾎｰﾀﾞｲ 3600", "（～２０km）", "3600", "ﾃﾚﾎｰﾀﾞｲ3600"},
};

struct NewCarrierChoice {
  char key;
  int row;
  const char* legend;
  const char* code;
  const char* label;
};

constexpr int kNewCarrierLegendColumn = 54;

// Keys 0 to 2 all store "45". Key 7 stores "17" but is labelled 18, just as ShowNewCarrierSeconds
// shows that code when the row is redrawn; label and redraw must agree.
constexpr NewCarrierChoice kNewCarrierChoices[] = {
    {'0', 15, "（０）　４５　　秒", "45", "  45  秒   "},
    {'1', 16, "（１）　４５　　秒", "45", "  45  秒   "},
    {'2', 17, "（２）　４５　　秒", "45", "  45  秒   "},
    {'3', 18, "（３）　３６　　秒", "36", "  36  秒   "},
    {'4', 19, "（４）　２４　　秒", "24", "  24  秒   "},
    {'5', 20, "（５）　１８　　秒", "18", "  18  秒   "},
    {'6', 21, "（６）　１８　　秒", "18", "  18  秒   "},
    {'7', 22, "（７）　１８　　秒", "17", "  18  秒   "},
};

struct LegendLine {
  int row;
  int column;
  int colour;
  const char* utf8;
};

constexpr LegendLine kLegendHead[] = {
    {12, 10, kCyan, "下の番号で入力してください（日中１０円でかけられる秒数）"},
    {13, 1, kBlue, "         ======================================================="},
    {14, 1, kYellow, "\t ＜ ＮＴＴ ＞                                  ＜ 新電電 ＞"},
};

// Shift JIS copies of the tables' texts, index for index: entry i belongs to record i of its
// table.
struct ChoiceTexts {
  std::string legendHead[std::size(kLegendHead)];
  std::string nttLegend[std::size(kNttChoices)];
  std::string nttDistance[std::size(kNttChoices)];
  std::string nttLabel[std::size(kNttChoices)];
  std::string newCarrierLegend[std::size(kNewCarrierChoices)];
  std::string newCarrierLabel[std::size(kNewCarrierChoices)];
};

ChoiceTexts MakeTexts() {
  ChoiceTexts t;
  // This runs during static initialization, so HostsetTexts() must be usable before main; C++ sets
  // no order between the namespace-scope objects of different source files.
  const std::string& bell = HostsetTexts().bell;
  for (size_t i = 0; i < std::size(kLegendHead); ++i) t.legendHead[i] = Sjis(kLegendHead[i].utf8);
  for (size_t i = 0; i < std::size(kNttChoices); ++i) {
    t.nttLegend[i] = Sjis(kNttChoices[i].legend);
    t.nttDistance[i] = Sjis(kNttChoices[i].distance);
    // With the bell in front of the label, a single Print gives both.
    t.nttLabel[i] = bell + Sjis(kNttChoices[i].label);
  }
  for (size_t i = 0; i < std::size(kNewCarrierChoices); ++i) {
    t.newCarrierLegend[i] = Sjis(kNewCarrierChoices[i].legend);
    t.newCarrierLabel[i] = bell + Sjis(kNewCarrierChoices[i].label);
  }
  return t;
}

// Made before main, once.
const ChoiceTexts choiceTexts = MakeTexts();

const ChoiceTexts& Texts() { return choiceTexts; }

// Only ASCII a to z change, whatever the locale; digits and bytes above 0x7F pass through.
uint8_t UpperCase(uint8_t character) {
  return character >= 'a' && character <= 'z' ? static_cast<uint8_t>(character - 'a' + 'A') : character;
}

// The dispatcher has already moved the row or the field for these.
bool IsArrow(KeyCode key) { return key == kKeyUp || key == kKeyDown || key == kKeyLeft || key == kKeyRight; }

// Serves both tables, as each record has a key member, and takes the length from the array type.
// The result is the record's index, or -1 when no record has the key: "a" becomes "A" and gives 9
// in the NTT table, while "8" gives -1 in the new-carrier one.
template <typename Choice, size_t N>
int FindChoice(const Choice (&choices)[N], KeyCode key) {
  const uint8_t character = UpperCase(KeyCharacter(key));
  for (size_t i = 0; i < N; ++i) {
    if (static_cast<uint8_t>(choices[i].key) == character) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

// Leaves the text colour yellow and the cursor behind the last legend, so the caller sets both
// again before drawing more.
void DrawTariffLegend() {
  const ChoiceTexts& texts = Texts();
  for (size_t i = 0; i < std::size(kLegendHead); ++i) {
    SetTextColor(kLegendHead[i].colour);
    SetTextPosition(kLegendHead[i].row, kLegendHead[i].column);
    Print(texts.legendHead[i]);
  }
  for (size_t i = 0; i < std::size(kNttChoices); ++i) {
    const NttChoice& choice = kNttChoices[i];
    SetTextColor(kGreen);
    SetTextPosition(choice.row, choice.legendColumn);
    Print(texts.nttLegend[i]);
    SetTextColor(kWhiteText);
    SetTextPosition(choice.row, choice.distanceColumn);
    Print(texts.nttDistance[i]);
  }
  SetTextColor(kYellow);
  for (size_t i = 0; i < std::size(kNewCarrierChoices); ++i) {
    SetTextPosition(kNewCarrierChoices[i].row, kNewCarrierLegendColumn);
    Print(texts.newCarrierLegend[i]);
  }
}

// Expects the cursor at column 29, the start of the field: the label's number then falls on column
// 31 and its unit on 35, where ShowNttSeconds puts them, and its 11 columns cover whatever stood
// there.
void ChooseNttSeconds(EditorState& editor, KeyCode key) {
  HostTextEntry& entry = CurrentEntry(editor);
  // The cursor stays put here: an arrow has already placed it, and a new-carrier row takes no NTT
  // tariff. A row with an empty carrier is let through.
  if (FieldIs(entry.carrier, HostsetTexts().newCarrier) || IsArrow(key)) return;
  const int found = FindChoice(kNttChoices, key);
  if (found >= 0) {
    // Key 6, for example, stores "16" and prints 16.5. Only the table in memory changes; the file
    // waits for the save.
    SetField(entry.nttSeconds, kNttChoices[found].code);
    Print(Texts().nttLabel[found]);  // at the cursor, on the field
  }
  // Reached after an unknown key too: the code stays as it was and the cursor still returns to the
  // carrier field.
  SetTextPosition(kDataRow, kCarrierColumn);
}

// The counterpart for the other tariff, closed to NTT rows. Its labels fit a cursor at column 54,
// which puts the number on 56 and the unit on 60.
void ChooseNewCarrierSeconds(EditorState& editor, KeyCode key) {
  HostTextEntry& entry = CurrentEntry(editor);
  if (FieldIs(entry.carrier, HostsetTexts().ntt) || IsArrow(key)) return;
  const int found = FindChoice(kNewCarrierChoices, key);
  if (found >= 0) {
    SetField(entry.newCarrierSeconds, kNewCarrierChoices[found].code);
    Print(Texts().newCarrierLabel[found]);
  }
  SetTextPosition(kDataRow, kCarrierColumn);
}
