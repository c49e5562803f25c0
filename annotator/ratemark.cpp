// Nothing here leaves a moment without a complete log: ACCESS.TEL is
// written, synced and closed before the summary, and only then renamed over
// ACCESS.LOG in one step. Any failure before the rename keeps ACCESS.LOG as
// it was and removes ACCESS.TEL. What ZQT appended meanwhile follows the
// rename (annotator/appended_calls.h).
#include "annotator/ratemark.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "annotator/access_log_reader.h"
#include "annotator/appended_calls.h"
#include "annotator/billing.h"
#include "annotator/line_path.h"
#include "annotator/ratemark_texts.h"
#include "annotator/summary.h"
#include "console/console.h"
#include "files/case_blind_name.h"
#include "files/durable_file.h"
#include "program/failure_report.h"
#include "files/file_refusals.h"
#include "files/plain_file.h"
#include "files/replace_target.h"
#include "files/run_lock.h"
#include "files/text_reader.h"
#include "program/exit_status.h"
#include "signals/interrupt.h"

namespace {

constexpr const char* kHostFile = "HOST.DAT";
constexpr const char* kLogFile = "ACCESS.LOG";
constexpr const char* kCopyFile = "ACCESS.TEL";

// The message shown for a file that failed; the exit code.
int ShowFailure(const std::string& message) {
  Print(message);
  NoteOutputEndsMidLine();
  return kExitFailure;
}

// A signal that arrived while a file was being opened or read ends the run
// by its own exit code, not by a file's message.
int Fail(const std::string& message, FileAction action, const char* file, FileResult why) {
  if (PendingSignal() != 0) return ExitStatusForSignal(PendingSignal());
  ReportFileFailure(action, file, why.error);
  return ShowFailure(message);
}

// The names are those of the fixed files in some case: they always fit.
template <size_t N>
void SetName(char (&name)[N], const std::string& text) {
  const size_t kept = text.size() < N ? text.size() : N - 1;
  std::memcpy(name, text.data(), kept);
  name[kept] = '\0';
}

// The name `upperName` goes by here, whatever its case, into `name`; false,
// with the candidates reported, when several names could be meant.
template <size_t N>
bool FindName(const char* upperName, char (&name)[N]) {
  const CaseBlindName found = FindCaseBlind("", upperName);
  if (found.match == NameMatch::Ambiguous) {
    ReportNameCandidates(upperName, found.candidates);
    return false;
  }
  SetName(name, found.name);
  return true;
}

FileResult LoadHostTable(RatemarkRun& run) {
  TextReader reader;
  if (FileResult opened = reader.Open(run.hostFileName); !opened.Ok()) return opened;
  const FileResult read = ReadHostTable(reader, run.hostTable);
  reader.Close();
  if (read.Ok()) BuildHostLookups(run);
  return read;
}

void TakeToday(RatemarkRun& run, const FixedToday* today) {
  if (today != nullptr) {
    SetToday(run, today->year, today->month, today->day);
    return;
  }
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  SetToday(run, FullYear(local.tm_year % 100), static_cast<int16_t>(local.tm_mon + 1),
           static_cast<int16_t>(local.tm_mday));
}

using Status = AccessLogReader::Status;

// What the line loop does next, decided from what a read gave.
enum class Next {
  ReadOn,          // the next line, or more of the rest
  StopOrContinue,  // one cut a read short: the console sees to it, then the loop reads on where the log was
  Finish,          // the log is read and copied as far as it reaches
  Stop,            // a pending signal, or a read or a write of the copy that failed, ends the loop
};

// A read cut short by an interrupt signal ends the loop; one cut short by
// a stop or continue goes on once the console has seen to it.
Next AfterCut() { return PendingSignal() != 0 ? Next::Stop : Next::StopOrContinue; }

// After a copy that gives `done` when all went well.
Next AfterCopy(Status copied, Status done, Next next) {
  if (copied == done) return next;
  return copied == Status::Cut ? AfterCut() : Next::Stop;
}

// One line of the log, or the rest once the loop is in it.
Next Step(RatemarkRun& run, AccessLogReader& log, DurableFile& copy) {
  if (log.LinesEnded()) return AfterCopy(log.CopyRest(copy), Status::End, Next::Finish);
  if (PendingSignal() != 0) return Next::Stop;
  if (TakeCommonCalls(run, log, copy) != 0) return Next::ReadOn;
  switch (log.NextLine(run.lineBuffer, run.lineLength)) {
    case Status::Line:
      run.lineFreeOfMarkByte = !log.LineHoldsNotedByte();
      TakeCall(run, copy);
      return Next::ReadOn;
    case Status::LongLine: {
      const Next next = AfterCopy(log.CopyLongLine(copy), Status::Line, Next::ReadOn);
      if (next == Next::ReadOn) copy.Write("\r\n");
      return next;
    }
    case Status::EmptyLine:
    case Status::CtrlZ:
      return AfterCopy(log.CopyRest(copy), Status::End, Next::Finish);
    case Status::Cut:
      return AfterCut();
    case Status::End:
      return Next::Finish;
    case Status::Error:
      break;
  }
  return Next::Stop;
}

// Where the build asks for it, the loop is made twice, for any x86-64 and
// for one with AVX2 and BMI2 (x86-64-v3), and the loader picks one as the
// program starts: once a run, for some 6 % fewer instructions a line.
#if defined(RATEMARK_LOOP_CLONES)
#define LINE_LOOP [[gnu::flatten, gnu::target_clones("arch=x86-64-v3", "default")]]
#else
#define LINE_LOOP [[gnu::flatten]]
#endif

// The log as far as it is found, and not waiting for more: what comes
// later is carried over after the rename (annotator/appended_calls.h).
// Finish when all went well, else Stop.
LINE_LOOP Next CopyWholeLog(RatemarkRun& run, AccessLogReader& log, DurableFile& copy) {
  for (;;) {
    switch (const Next next = Step(run, log, copy)) {
      case Next::ReadOn:
        break;
      case Next::StopOrContinue:
        HandleStopsAndResizes();
        break;
      case Next::Finish:
        log.CopyLastRestByte(copy);
        return next;
      case Next::Stop:
        return next;
    }
  }
}

// After the rename the run is done but for what came meanwhile; a failure
// there is told on stderr, after the summary.
int CarryOverAndEnd(RatemarkRun& run, AccessLogReader& log, const char* newLog) {
  const Status status = CarryOverAppendedCalls(log, newLog);
  const bool readFailed = !log.Result().Ok();
  const int error = readFailed ? log.Result().error : errno;
  Print("\n");
  ShowCursor(1);
  if (status == Status::Cut) return ExitStatusForSignal(PendingSignal());
  if (status == Status::Error)
    ReportFileFailure(readFailed ? FileAction::Read : FileAction::Write, run.logFileName, error);
  return status == Status::End ? kExitSuccess : kExitFailure;
}

// The screen is set up by now: whatever ends the run shows the cursor.
int Abandon(DurableFile& copy, const std::string& message, FileAction action, const char* file, FileResult why) {
  copy.Abandon();
  ShowCursor(1);
  return Fail(message, action, file, why);
}

int Interrupted(DurableFile& copy) {
  copy.Abandon();
  return ExitStatusForSignal(PendingSignal());
}

// The log is held for the whole run (run_lock.h), and only as the file
// that ACCESS.LOG names once held: a run that ended meanwhile may have put
// a new log in the place of the one opened, which is then opened again.
FileResult OpenHeldLog(const char* path, AccessLogReader& log, RunLock& lock, struct stat& logStat) {
  constexpr int kTries = 3;
  for (int tries = 0; tries < kTries; ++tries) {
    if (FileResult opened = log.Open(path); !opened.Ok()) return opened;
    if (fstat(log.Descriptor(), &logStat) != 0) return FileResult::FromErrno();
    lock.Release();
    if (FileResult held = lock.Hold(log.Descriptor()); !held.Ok()) return held;
    if (StillNames(path, log.Descriptor())) return {};
  }
  return {kInUseByAnotherRun};
}

// The line loop runs in here, and the function is called once: without the
// mark GCC optimises it for size, dividing by constants with `div`.
[[gnu::hot]] int ProcessLog(RatemarkRun& run, const FixedToday* today) {
  if (!FindName(kLogFile, run.logFileName)) return ShowFailure(Texts().accessLogUnreadable);
  SetName(run.copyFileName, InCaseOf(run.logFileName, kCopyFile));
  // A linked log stays a link: the file it leads to is the one replaced, by
  // a copy made beside it.
  ReplaceTarget target;
  if (FileResult found = FindReplaceTarget(run.logFileName, target); !found.Ok())
    return Fail(Texts().accessLogUnreadable, FileAction::Read, run.logFileName, found);
  const std::string copyPath = target.directory + run.copyFileName;
  AccessLogReader log;
  log.NoteByte(Texts().flatRateMark[0]);
  RunLock lock;
  struct stat logStat{};
  if (FileResult opened = OpenHeldLog(target.path.c_str(), log, lock, logStat); !opened.Ok()) {
    if (opened.error == kInUseByAnotherRun)
      return Fail(Texts().accessTelUnwritable, FileAction::Create, copyPath.c_str(), opened);
    return Fail(Texts().accessLogUnreadable, FileAction::Read, run.logFileName, opened);
  }
  if (FileResult replaceable = CheckReplaceable(target.path.c_str()); !replaceable.Ok())
    return Fail(Texts().accessTelUnwritable, FileAction::Replace, run.logFileName, replaceable);
  DurableFile copy;
  if (FileResult created = copy.Create(copyPath.c_str(), logStat); !created.Ok()) {
    const bool another = created.error == kInUseByAnotherRun;
    return Fail(Texts().accessTelUnwritable, another ? FileAction::Create : FileAction::Write,
                another ? copyPath.c_str() : run.copyFileName, created);
  }
  OpenScreen();
  ClearScreen();
  ShowCursor(0);
  run.framesNeverDue = FramesNeverDue();
  TakeToday(run, today);
  SetTextColor(kCyan);

  const Next end = CopyWholeLog(run, log, copy);
  if (PendingSignal() != 0) return Interrupted(copy);
  if (!log.Result().Ok())
    return Abandon(copy, Texts().accessLogUnreadable, FileAction::Read, run.logFileName, log.Result());
  if (end != Next::Finish)
    return Abandon(copy, Texts().accessTelUnwritable, FileAction::Write, run.copyFileName, copy.Result());
  if (FileResult finished = copy.Finish(); !finished.Ok())
    return Abandon(copy, Texts().accessTelUnwritable, FileAction::Write, run.copyFileName, finished);
  if (PendingSignal() != 0) return Interrupted(copy);
  run.grandTotal = ChargeOfAllMonths(run.monthTotals);  // each call's charge went to one month
  PrintSummary(run);
  if (PendingSignal() != 0) return Interrupted(copy);
  if (FileResult replaced = copy.Replace(target.path.c_str()); !replaced.Ok())
    return Abandon(copy, Texts().accessTelUnwritable, FileAction::Replace, run.logFileName, replaced);
  return CarryOverAndEnd(run, log, target.path.c_str());
}

}  // namespace

int RunRatemark(RatemarkRun& run, int argc, char** argv, const FixedToday* today) {
  run.showAllLines = argc > 1 && std::strcmp(argv[1], "1") == 0;
  run.grandTotal = 0;
  run.headerDate = 0;
  run.headerDeferred = false;
  run.headerRepeated = false;
  run.dateRepeated = false;
  run.keptDateBytes = kNoDateBytes;
  ClearMonthTotals(run);
  if (!FindName(kHostFile, run.hostFileName)) return ShowFailure(Texts().hostDatUnreadable);
  if (FileResult loaded = LoadHostTable(run); !loaded.Ok())
    return Fail(Texts().hostDatUnreadable, FileAction::Read, run.hostFileName, loaded);
  return ProcessLog(run, today);
}
