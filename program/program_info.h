// The two words every command-line tool answers, --help (or -h) and
// --version, for both programs. Each is answered only when it is the whole
// command line, so that every other command line keeps the meaning the
// old programs gave it ("ratemark 1 -h" is still a run).
#pragma once

#include <optional>
#include <string_view>

struct ProgramInfo {
  std::string_view name;  // "usage" or "version", as a failure to write it says
  std::string_view text;
};

// The usage or the version line asked for, or nothing when the program is
// to run.
std::optional<ProgramInfo> RequestedInfo(int argc, const char* const* argv, std::string_view usage,
                                         std::string_view version);

// Writes the text to standard output; the exit code: 0, or 1 when it could
// not all be written, with a line on standard error that says why:
//   ratemark: cannot write the usage: No space left on device
int WriteInfo(std::string_view program, const ProgramInfo& info);
