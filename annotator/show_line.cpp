#include "annotator/show_line.h"

#include <string_view>

#include "console/console.h"
#include "annotator/ratemark_texts.h"
#include "hosttable/text_builder.h"

namespace {

bool IsToday(const RatemarkRun& run) {
  return run.callYear == run.todayYear && run.callMonth == run.todayMonth && run.callDay == run.todayDay;
}

// "%d年%2d月%2d日\n"
void ShowDateHeader(RatemarkRun& run) {
  if (run.headerShown && run.headerYear == run.callYear && run.headerMonth == run.callMonth &&
      run.headerDay == run.callDay)
    return;
  run.headerShown = true;
  run.headerYear = run.callYear;
  run.headerMonth = run.callMonth;
  run.headerDay = run.callDay;
  const RatemarkTexts& texts = Texts();
  TextBuilder header;
  header.AppendNumber(run.callYear).Append(texts.year);
  header.AppendNumber(run.callMonth, 2).Append(texts.month);
  header.AppendNumber(run.callDay, 2).Append(texts.day).Append("\n");
  TextPosition held = GetTextPosition();
  SetTextPosition(1, 1);
  Print(header.View());
  SetTextPosition(held.row, 1);
}

}  // namespace

void ShowLine(RatemarkRun& run) {
  if (run.showAllLines || IsToday(run)) {
    run.headerShown = false;
    run.lineBuffer[run.lineLength] = '\n';
    Print(std::string_view(run.lineBuffer, run.lineLength + 1));
    run.lineBuffer[run.lineLength] = '\0';
  } else {
    ShowDateHeader(run);
  }
}
