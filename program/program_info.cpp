#include "program/program_info.h"

#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <string>

#include "program/failure_report.h"

std::optional<ProgramInfo> RequestedInfo(int argc, const char* const* argv, std::string_view usage,
                                         std::string_view version) {
  if (argc != 2) return std::nullopt;
  const std::string_view word = argv[1];
  if (word == "--help" || word == "-h") return ProgramInfo{"usage", usage};
  if (word == "--version") return ProgramInfo{"version", version};
  return std::nullopt;
}

int WriteInfo(std::string_view program, const ProgramInfo& info) {
  std::string_view text = info.text;
  while (!text.empty()) {
    const ssize_t written = write(STDOUT_FILENO, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      const int error = written == 0 ? EIO : errno;
      std::setlocale(LC_MESSAGES, "");  // the reason in the user's language, as the other lines give it
      const std::string line = std::string(program) + ": cannot write the " + std::string(info.name) + ": " +
                               std::strerror(error) + "\n";
      WriteToStandardError(line);
      return 1;
    }
    text.remove_prefix(static_cast<size_t>(written));
  }
  return 0;
}
