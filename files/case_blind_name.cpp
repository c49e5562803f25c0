/*
 * Finds the directory entry that a name stands for when its letters may be stored in another case.
 * The exact name wins; otherwise the directory is listed and compared without regard to ASCII
 * case, giving one spelling, a list of candidates or nothing. InCaseOf works the other way and
 * gives a name the letter cases of a model. No state is kept between calls.
 */
#include "files/case_blind_name.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace {

// Works on ASCII letters whatever the locale, so other bytes of a name pass unchanged.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsAsciiLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }

// ENOENT and ENOTDIR say the name is not there; any other failure says
// something is, which its open will then report.
bool IsThere(const std::string& path) {
  // lstat does not follow links, so a dangling symbolic link counts as there.
  struct stat status{};
  return lstat(path.c_str(), &status) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

std::vector<std::string> Matches(std::string_view directory, std::string_view upperName) {
  std::vector<std::string> matches;
  // opendir fails on an empty path, so no directory is turned into the current one.
  const std::string where = directory.empty() ? std::string(".") : std::string(directory);
  DIR* listing = opendir(where.c_str());
  if (listing == nullptr) return matches;  // nothing to match in: as missing
  while (const dirent* entry = readdir(listing)) {
    if (SameIgnoringAsciiCase(entry->d_name, upperName)) matches.emplace_back(entry->d_name);
  }
  closedir(listing);
  // readdir gives no fixed order; sorting makes the candidate list repeatable.
  std::sort(matches.begin(), matches.end());
  return matches;
}

}  // namespace

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

// Goes by position: model "ab" turns "WXYZ" into "wxYZ". Letters past the model's end or opposite
// a non-letter keep their case.
std::string InCaseOf(std::string_view model, std::string_view name) {
  std::string result(name);
  for (size_t i = 0; i < result.size() && i < model.size(); ++i) {
    if (IsAsciiLower(model[i])) result[i] = AsciiLower(result[i]);
    if (IsAsciiUpper(model[i])) result[i] = AsciiUpper(result[i]);
  }
  return result;
}

CaseBlindName FindCaseBlind(std::string_view directory, std::string_view upperName) {
  CaseBlindName found;
  found.name = upperName;
  // The two are joined as they stand, so a non-empty directory must end in its separator.
  if (IsThere(std::string(directory) + std::string(upperName))) {
    found.match = NameMatch::Found;
    return found;
  }
  std::vector<std::string> matches = Matches(directory, upperName);
  if (matches.size() == 1) {
    found.match = NameMatch::Found;
    found.name = matches.front();
  } else if (matches.size() > 1) {
    // The name stays as asked for; the choice among the candidates is left to the caller.
    found.match = NameMatch::Ambiguous;
    found.candidates = std::move(matches);
  }
  return found;
}
