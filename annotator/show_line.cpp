#include "annotator/show_line.h"

#include <string_view>

#include "console/console.h"
#include "annotator/ratemark_texts.h"
#include "text/text_builder.h"

namespace {

bool IsShown(const RatemarkRun& run) { return run.showAllLines || run.callDate == run.todayDate; }

// Writes "%d年%2d月%2d日\n" in row 1, then puts the cursor back on the row
// it was on.
void WriteDateHeader(DateKey date) {
  const RatemarkTexts& texts = Texts();
  TextBuilder header;
  header.AppendNumber(YearOf(date)).Append(texts.year);
  header.AppendNumber(MonthOf(date), 2).Append(texts.month);
  header.AppendNumber(DayOf(date), 2).Append(texts.day).Append("\n");
  TextPosition held = GetTextPosition();
  SetTextPosition(1, 1);
  Print(header.View());
  SetTextPosition(held.row, 1);
}

void WriteDeferredHeader(void* context) {
  auto& run = *static_cast<RatemarkRun*>(context);
  run.headerDeferred = false;
  WriteDateHeader(run.headerDate);
}

// A header is written left to right, so it leaves no half of a double-byte
// character in its own cells, and headers of the usual width fill the same
// cells: one written over another leaves nothing of it. So of a stretch of them
// only the last needs writing, when the screen is next looked at.
void ShowDateHeader(RatemarkRun& run) {
  if (run.headerDate == run.callDate) {
    run.headerRepeated = true;
    if (!run.framesNeverDue) ShowDueFrame();  // a header put off stays put off only until a frame is due
    return;
  }
  run.headerRepeated = false;
  // Written at once when it or the header the screen shows last is not of
  // the usual width; it is then preceded by any header still deferred.
  const bool now = ((run.callDate | run.headerDate) & kUnusualWidth) != 0;
  if (now) WriteDateHeader(run.callDate);
  run.headerDate = run.callDate;
  if (!now) {
    // The work reads the header's date when it runs: work put off and not
    // yet done need not be put off again.
    if (!run.headerDeferred) {
      run.headerDeferred = true;
      DeferScreenWork(WriteDeferredHeader, &run);
    }
    if (!run.framesNeverDue) ShowDueFrame();
  }
}

}  // namespace

void ShowLine(RatemarkRun& run, const char* line, size_t length) {
  // A line of the last line's date, which showed its header again, does
  // the same.
  if (run.dateRepeated && run.headerRepeated) {
    if (!run.framesNeverDue) ShowDueFrame();
    return;
  }
  if (IsShown(run)) {
    run.headerDate &= ~(kDateMark | kUnusualWidth);
    run.headerRepeated = false;
    PrintLine(std::string_view(line, length < sizeof run.lineBuffer ? length : sizeof run.lineBuffer));
  } else {
    ShowDateHeader(run);
  }
}

void ShowLine(RatemarkRun& run) { ShowLine(run, run.lineBuffer, run.lineLength); }
