// The two words every command-line tool answers, --help (or -h) and
// --version, for both programs. Each is answered only when it is the whole
// command line, so that every other command line keeps the meaning the
// old programs gave it ("ratemark 1 -h" is still a run).
#pragma once

#include <optional>
#include <string_view>

// The usage or the version line asked for, or nothing when the program is
// to run.
std::optional<std::string_view> RequestedInfo(int argc, const char* const* argv, std::string_view usage,
                                              std::string_view version);

// Writes the text to standard output; the exit code: 0, or 1 when it could
// not all be written.
int WriteInfo(std::string_view text);
