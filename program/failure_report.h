// The line each failure of a file writes on standard error, beside the
// screen's own message, for both programs:
//   ratemark: cannot read HOST.DAT in /home/user/zqt: No such file or directory
// the program, what could not be done to which file, the directory (as the
// program names it, or the working directory when it names none) and the
// system's reason in the language of LC_MESSAGES.
//
// Lines are queued and written when the program ends, after the screen has
// been shown and the terminal restored, so none lands on a live screen.
// Paths are data: each byte below 0x20, DEL and the backslash are written
// as \xHH (so "\x1b" is the escape byte and a backslash reads "\x5c");
// every other byte, Shift-JIS and UTF-8 alike, is written as it is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

enum class FileAction { Read, Write, Replace, Create };

// Takes the reason's language from the environment and arranges that the
// queued lines are written at exit. Call it before StartConsole: handlers
// registered earlier run later, so the lines follow the console's end.
void StartFailureReports(std::string_view program);

// Queues the line for `path`, which is a file name or a directory part
// ending in "/" followed by one; `error` is an errno value.
void ReportFileFailure(FileAction action, std::string_view path, int error);

// Where the queue stands now; WithdrawFailureReports(mark) then takes back
// every line queued since, for failures that a later try made good, so
// that the end reports only what still stands.
size_t FailureReportMark();
void WithdrawFailureReports(size_t mark);

// The reason for `error` as a screen in another character set can show
// it: the one the lines give when it is printable ASCII, else the C
// locale's, which is.
std::string AsciiReason(int error);

// Queues the line for a file that more than one name could stand for.
void ReportNameCandidates(std::string_view path, const std::vector<std::string>& candidates);

// The program's own text ended without a line end: the lines then start on
// a line of their own when both outputs are terminals.
void NoteOutputEndsMidLine();

// Empties the queue, giving what it held: what the end of the program
// writes, and what tests look at.
std::string TakeFailureReports();

// Writes at once, for what must come before a screen or where the program
// ends at once; nothing is left to report a failure of this write to.
void WriteToStandardError(std::string_view bytes);

// One line, with its line end; `reason` is text already, the rest paths.
std::string FailureLine(std::string_view program, FileAction action, std::string_view path,
                        std::string_view reason);
std::string EscapedPath(std::string_view path);
