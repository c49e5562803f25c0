// Closing days and saving. Rows and columns from 1.
#include "editor/closing_days_and_save.h"

#include <iterator>
#include <string>

#include "console/console.h"
#include "editor/editor_texts.h"
#include "editor/host_file.h"
#include "program/failure_report.h"
#include "signals/interrupt.h"
#include "editor/main_screen.h"
#include "console/sjis.h"

namespace {

struct NttClosingChoice {
  char character;
  const char* shown;  // written after the prompt
  const char* day;    // stored
};

constexpr char kReturnCharacter = 13;

constexpr NttClosingChoice kNttClosingChoices[] = {
    {kReturnCharacter, "", ""}, {'1', "20日", "20"}, {'2', "25日", "25"}, {'3', "月末", "31"},
    {'4', " 5日", "5"},         {'5', "10日", "10"}, {'6', "15日", "15"},
};

struct ClosingLine {
  int row;
  int colour;
  const char* utf8;
};

constexpr int kMessageColumn = 15;

constexpr ClosingLine kClosingMessage[] = {
    {5, kWhiteText, "ＨＯＳＴ．ＤＡＴをＳＡＶＥしました。"},
    {10, kWhiteText, "ACCESS.LOG が存在するディレクトリーに"},
    {11, kWhiteText, "今 作成した HOST.DAT を入れ"},
    {12, kYellow, "その同じディレクトリー内で"},
    {13, kYellow, "RATEMARK.EXE を実行して下さい。\n\n\n\a"},
};

struct SaveTexts {
  std::string nttPrompt;
  std::string nttChoiceLine;        // starts with the line end after the prompt
  std::string doneChoiceLine;       // the same line again, with a line end after it
  std::string newCarrierPrompt;
  std::string nttShown[std::size(kNttClosingChoices)];
  std::string closingMessage[std::size(kClosingMessage)];
  std::string unwritable;
  std::string anyKeyReturns;
};

SaveTexts MakeTexts() {
  SaveTexts t;
  const char* choices = "     (1) 20日   (2) 25日   (3) 月末   (4) 5日   (5) 10日   (6) 15日";
  t.nttPrompt = Sjis("ＮＴＴの清算日は何日？（下の数字（１）～（６）から選んで下さい）? ");
  t.nttChoiceLine = "\n" + Sjis(choices);
  t.doneChoiceLine = Sjis(choices) + "\n";
  t.newCarrierPrompt = Sjis("新電電の清算日は何日？（数字を入れてリターンキーを押して下さい） ");
  for (size_t i = 0; i < std::size(kNttClosingChoices); ++i) t.nttShown[i] = Sjis(kNttClosingChoices[i].shown);
  for (size_t i = 0; i < std::size(kClosingMessage); ++i) t.closingMessage[i] = Sjis(kClosingMessage[i].utf8);
  t.unwritable = Sjis("ＨＯＳＴ．ＤＡＴが書き込めません！");
  t.anyKeyReturns = Sjis("何かキーを押すと編集画面に戻ります。");
  return t;
}

// Made before main, once.
const SaveTexts saveTexts = MakeTexts();

const SaveTexts& Texts() { return saveTexts; }

// Waits for RETURN or "1" to "6"; any other character is ignored silently.
void AskNttClosingDay(EditorState& editor) {
  SetTextPosition(7, 1);
  SetTextColor(kGreen);
  Print(Texts().nttPrompt);
  Print(Texts().nttChoiceLine);
  SetTextPosition(7, 68);
  for (;;) {
    const uint8_t character = ReadChar();
    for (size_t i = 0; i < std::size(kNttClosingChoices); ++i) {
      if (static_cast<uint8_t>(kNttClosingChoices[i].character) != character) continue;
      SetField(editor.nttClosingDay, kNttClosingChoices[i].day);
      Print(Texts().nttShown[i]);
      return;
    }
  }
}

void AskNewCarrierClosingDay(EditorState& editor) {
  SetTextPosition(8, 1);
  SetTextColor(kBlue);
  Print(Texts().doneChoiceLine);  // the NTT choices again, in blue as answered
  SetTextColor(kGreen);
  Print(Texts().newCarrierPrompt);
  // Three bytes are all the reader of the line takes; typing more is refused.
  ReadLine(editor.newCarrierClosingDay, sizeof editor.newCarrierClosingDay);
}

void ShowClosingMessage() {
  ClearScreen();
  for (size_t i = 0; i < std::size(kClosingMessage); ++i) {
    SetTextPosition(kClosingMessage[i].row, kMessageColumn);
    SetTextColor(kClosingMessage[i].colour);
    Print(Texts().closingMessage[i]);
  }
  SetTextColor(kWhiteText);
}

// A message that claimed success would be a lie: say what happened and
// why, and let the user free the disk and try again with every edit still
// there. The reason is the system's, in ASCII, which Shift-JIS shows as it
// is; cut to the row, so nothing wraps.
void ShowUnwritable(EditorState& editor) {
  ClearScreen();
  SetTextPosition(5, kMessageColumn);
  SetTextColor(kWhiteText);
  Print(Texts().unwritable);
  SetTextPosition(7, kMessageColumn);
  Print(AsciiReason(editor.hostFileError).substr(0, kScreenColumns - kMessageColumn + 1));
  SetTextPosition(10, kMessageColumn);
  SetTextColor(kYellow);
  Print(Texts().anyKeyReturns);
  SetTextColor(kWhiteText);
  ReadKey();
  DiscardInput();
  Print(HostsetTexts().bell);
  DrawMainScreen(editor);
  ShowCurrentRow(editor);
}

}  // namespace

Outcome SaveHostTable(EditorState& editor) {
  AskNttClosingDay(editor);
  AskNewCarrierClosingDay(editor);
  if (editor.hostFileError == 0) editor.failedSaveReports = FailureReportMark();
  editor.hostFileError = WriteHostFile(editor.savePath, editor).error;
  if (editor.hostFileError == 0) {
    WithdrawFailureReports(editor.failedSaveReports);  // made good: they no longer stand
    ShowClosingMessage();
    return Outcome::Saved;
  }
  // An interrupt during the write ends the run, as at any other time.
  if (PendingSignal() != 0) return Outcome::Failed;
  ReportFileFailure(FileAction::Write, editor.savePath, editor.hostFileError);
  ShowUnwritable(editor);
  return Outcome::GoOn;
}
