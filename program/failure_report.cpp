/*
 * Builds one line of text per failure and holds the lines in a single process-wide queue until
 * exit. StartFailureReports sets the program name and registers WriteQueued; the reporting calls
 * append what FailureLine makes, and WriteQueued empties the queue onto standard error through
 * TakeFailureReports. The queue has no lock, so calls from several threads must not overlap.
 */
#include "program/failure_report.h"

#include <locale.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "files/file_refusals.h"
#include "files/write_all.h"

namespace {

struct Reports {
  std::string program;
  std::string queued;
  bool outputEndsMidLine = false;
};

// Never destroyed, so the exit handler finds it whatever ran before.
Reports& State() {
  static Reports* const reports = new Reports();
  return *reports;
}

// Indexed by the numeric value of FileAction, so the words must keep the enum's order.
constexpr std::string_view kActions[] = {"read", "write", "replace", "create"};

std::string WorkingDirectory() {
  char directory[PATH_MAX];
  // getcwd fails when the directory has been removed or its path outgrows the buffer; the line
  // then says ".".
  if (getcwd(directory, sizeof directory) == nullptr) return ".";
  return directory;
}

// The directory part without its last slash, unless that is all there is.
std::string DirectoryOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return WorkingDirectory();
  // For "a//access.log" this is "a/", trimmed to "a"; for "/HOST.DAT" it is empty, which stands
  // for the root.
  std::string_view directory = path.substr(0, slash);
  while (directory.size() > 1 && directory.back() == '/') directory.remove_suffix(1);
  return directory.empty() ? std::string("/") : std::string(directory);
}

std::string_view NameOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

void WriteQueued() {
  Reports& reports = State();
  if (reports.queued.empty()) return;
  // The line end goes out only with lines to follow it, and only when both outputs are terminals;
  // a redirected standard error would otherwise begin with an empty line.
  if (reports.outputEndsMidLine && isatty(STDOUT_FILENO) == 1 && isatty(STDERR_FILENO) == 1) WriteToStandardError("\n");
  WriteToStandardError(TakeFailureReports());
}

}  // namespace

void WriteToStandardError(std::string_view bytes) { static_cast<void>(WriteAll(STDERR_FILENO, bytes)); }

std::string EscapedPath(std::string_view path) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  for (const char c : path) {
    // Plain char may be signed: without the cast a byte such as 0xE3 would be negative, count as
    // below 0x20 and be escaped.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || byte == '\\') {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xF];
    } else {
      shown += c;
    }
  }
  return shown;
}

std::string FailureLine(std::string_view program, FileAction action, std::string_view path,
                        std::string_view reason) {
  std::string line(program);
  line += ": cannot ";
  line += kActions[static_cast<int>(action)];
  line += ' ';
  line += EscapedPath(NameOf(path));
  line += " in ";
  line += EscapedPath(DirectoryOf(path));
  line += ": ";
  line += reason;
  line += '\n';
  return line;
}

void StartFailureReports(std::string_view program) {
  State().program = program;
  std::setlocale(LC_MESSAGES, "");
  std::atexit(WriteQueued);
}

void ReportFileFailure(FileAction action, std::string_view path, int error) {
  Reports& reports = State();
  reports.queued += FailureLine(reports.program, action, path, ReasonText(error, reports.program));
}

// The mark is a length in bytes, not a count of lines, and means nothing once TakeFailureReports
// has emptied the queue.
size_t FailureReportMark() { return State().queued.size(); }

void WithdrawFailureReports(size_t mark) {
  std::string& queued = State().queued;
  // Without the test, a mark past the end would make resize pad the queue with NUL bytes.
  if (mark < queued.size()) queued.resize(mark);
}

std::string AsciiReason(int error) {
  if (error < 0) return ReasonText(error, State().program);  // our own words are ASCII
  const std::string reason = std::strerror(error);
  const bool ascii = std::all_of(reason.begin(), reason.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
  if (ascii) return reason;
  // Made on the first need and kept for the life of the process; if it cannot be made, the bare
  // error number stands in for the words.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
  return c == locale_t{} ? "error " + std::to_string(error) : std::string(strerror_l(error, c));
}

void ReportNameCandidates(std::string_view path, const std::vector<std::string>& candidates) {
  std::string reason = "more than one name matches it when case is ignored:";
  for (size_t i = 0; i < candidates.size(); ++i) {
    reason += i == 0 ? " " : ", ";
    reason += EscapedPath(candidates[i]);
  }
  Reports& reports = State();
  reports.queued += FailureLine(reports.program, FileAction::Read, path, reason);
}

void NoteOutputEndsMidLine() { State().outputEndsMidLine = true; }

std::string TakeFailureReports() {
  std::string queued;
  queued.swap(State().queued);
  return queued;
}
