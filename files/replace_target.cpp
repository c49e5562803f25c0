#include "files/replace_target.h"

#include <sys/stat.h>

#include <cstdlib>

namespace {

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

FileResult FindReplaceTarget(const char* path, ReplaceTarget& target) {
  struct stat status{};
  if (lstat(path, &status) != 0 || !S_ISLNK(status.st_mode)) {
    target.path = path;
    target.directory = DirectoryOf(target.path);
    return {};
  }
  char* resolved = realpath(path, nullptr);
  if (resolved == nullptr) return FileResult::FromErrno();
  target.path = resolved;
  std::free(resolved);
  if (stat(target.path.c_str(), &status) != 0) return FileResult::FromErrno();
  if (!S_ISREG(status.st_mode)) return {S_ISDIR(status.st_mode) ? EISDIR : EINVAL};
  target.directory = DirectoryOf(target.path);
  return {};
}
