/*
 * Picks the text that a lone command-line word asks for, paired with a name for it, and writes it
 * out. The name serves only the failure line, which goes to standard error at once and not through
 * the queue of failure reports.
 */
#include "program/program_info.h"

#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <string>

#include "files/write_all.h"
#include "program/exit_status.h"
#include "program/failure_report.h"

std::optional<ProgramInfo> RequestedInfo(int argc, const char* const* argv, std::string_view usage,
                                         std::string_view version) {
  if (argc != 2) return std::nullopt;
  const std::string_view word = argv[1];
  // Both members are views, so the caller's texts must outlive the result.
  if (word == "--help" || word == "-h") return ProgramInfo{"usage", usage};
  if (word == "--version") return ProgramInfo{"version", version};
  return std::nullopt;
}

int WriteInfo(std::string_view program, const ProgramInfo& info) {
  const FileResult written = WriteAll(STDOUT_FILENO, info.text);
  if (written.Ok()) return kExitSuccess;
  // Changing the locale here cannot disturb the reason, as the error number is already held in
  // written.
  std::setlocale(LC_MESSAGES, "");  // the reason in the user's language, as the other lines give it
  const std::string line = std::string(program) + ": cannot write the " + std::string(info.name) + ": " +
                           std::strerror(written.error) + "\n";
  WriteToStandardError(line);
  return kExitFailure;
}
