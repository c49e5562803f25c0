/*
 * Settles which path a rename has to hit: a name that lstat finds to be no link, or cannot look
 * at, is taken as given, while a link must pass FindPlainFile before realpath resolves it.
 */
#include "files/replace_target.h"

#include <sys/stat.h>

#include <cstdlib>

#include "files/plain_file.h"

namespace {

std::string DirectoryOf(const std::string& path) {
  // The slash is kept, so "a/b" gives "a/" and "/b" gives "/".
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
  if (FileResult found = FindPlainFile(path, status); !found.Ok()) return found;
  char* resolved = realpath(path, nullptr);
  if (resolved == nullptr) return FileResult::FromErrno();
  target.path = resolved;
  std::free(resolved);
  target.directory = DirectoryOf(target.path);
  return {};
}
