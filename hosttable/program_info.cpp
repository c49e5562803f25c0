/*
 * Compares a lone command-line word exactly with the known spellings and returns a view of the
 * caller's text, which must outlive the result. WriteInfo goes straight to write(2), past any
 * stdio buffer.
 */
#include "hosttable/program_info.h"

#include <unistd.h>

#include <cerrno>

std::optional<std::string_view> RequestedInfo(int argc, const char* const* argv, std::string_view usage,
                                              std::string_view version) {
  if (argc != 2) return std::nullopt;
  const std::string_view word = argv[1];
  if (word == "--help" || word == "-h") return usage;
  if (word == "--version") return version;
  return std::nullopt;
}

int WriteInfo(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(STDOUT_FILENO, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return 1;
    // A short write is no failure: the loop goes on with the bytes still unsent.
    text.remove_prefix(static_cast<size_t>(written));
  }
  return 0;
}
