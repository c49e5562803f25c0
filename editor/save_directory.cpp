#include "editor/save_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "program/failure_report.h"

namespace {

// "" for the current directory, else with its last slash.
std::string DirectoryPart(std::string_view savePath) {
  const size_t slash = savePath.rfind('/');
  return std::string(slash == std::string_view::npos ? std::string_view() : savePath.substr(0, slash + 1));
}

}  // namespace

DirectoryCheck CheckSaveDirectory(const char* savePath) {
  const std::string directory = DirectoryPart(savePath);
  const char* looked = directory.empty() ? "." : directory.c_str();
  struct stat status{};
  if (stat(looked, &status) != 0) return {DirectoryUse::Unusable, FileResult::FromErrno()};
  if (!S_ISDIR(status.st_mode)) return {DirectoryUse::Unusable, {ENOTDIR}};
  // The save makes a new file beside HOST.DAT and renames it.
  if (access(looked, W_OK | X_OK) != 0) return {DirectoryUse::Unwritable, FileResult::FromErrno()};
  return {};
}

// The screen is not open yet: the line stands above it, and after it once
// the program has ended.
bool AcceptSaveDirectory(const char* savePath) {
  const DirectoryCheck check = CheckSaveDirectory(savePath);
  if (check.use == DirectoryUse::Writable) return true;
  const std::string directory = DirectoryPart(savePath);
  const std::string shown = EscapedPath(directory.empty() ? "./" : directory);
  const std::string reason = std::strerror(check.why.error);
  if (check.use == DirectoryUse::Unusable) {
    WriteToStandardError("hostset: cannot use " + shown + ": " + reason + "\n");
    return false;
  }
  WriteToStandardError("hostset: " + shown + " is not writable: " + reason + "; saving fails until it is\n");
  return true;
}
