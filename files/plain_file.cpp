/*
 * Decides whether a path leads to a regular file through acceptable links, opens such a file, and
 * tells whether an existing one may be replaced. OpenPlainFile first looks with FindPlainFile,
 * then compares what it really opened with what was seen, since the path can change in between.
 */
#include "files/plain_file.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <string>

#include "files/file_refusals.h"

namespace {

// As many links in a row as the kernel follows.
constexpr int kMaxLinks = 40;

// Keeps the slash: "logs/A" gives "logs/", and a bare "A" gives "".
std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Each link of the chain that the process's user does not own must belong
// to the owner of the file at its end.
FileResult CheckLinkOwners(const char* path, const struct stat& end) {
  std::string current = path;
  for (int hops = 0; hops < kMaxLinks; ++hops) {
    struct stat link{};
    if (lstat(current.c_str(), &link) != 0) return FileResult::FromErrno();
    if (!S_ISLNK(link.st_mode)) return {};
    if (link.st_uid != geteuid() && link.st_uid != end.st_uid) return {kUntrustedLink};
    char next[PATH_MAX];
    // readlink adds no NUL, so one byte is kept free for it.
    const ssize_t length = readlink(current.c_str(), next, sizeof next - 1);
    if (length < 0) return FileResult::FromErrno();
    next[length] = '\0';
    // A relative target counts from the link's own directory: "logs/A" leading to "B" becomes
    // "logs/B".
    current = next[0] == '/' ? std::string(next) : DirectoryOf(current) + next;
  }
  return {ELOOP};
}

}  // namespace

FileResult FindPlainFile(const char* path, struct stat& found) {
  if (stat(path, &found) != 0) return FileResult::FromErrno();
  if (FileResult links = CheckLinkOwners(path, found); !links.Ok()) return links;
  if (!S_ISREG(found.st_mode)) return {kNotRegularFile};
  return {};
}

FileResult OpenPlainFile(const char* path, int& fd) {
  fd = -1;
  struct stat expected{};
  FileResult found = FindPlainFile(path, expected);
  if (!found.Ok()) return found;
  // Should a FIFO have taken the name since the look, O_NONBLOCK keeps the open from waiting for a
  // writer.
  const int opened = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (opened < 0) return FileResult::FromErrno();
  struct stat status{};
  if (fstat(opened, &status) != 0) {
    found = FileResult::FromErrno();
  } else if (!S_ISREG(status.st_mode)) {
    found = {kNotRegularFile};
  } else if (!SameFile(status, expected)) {
    found = {kUntrustedLink};  // a link changed between the look and the open
  }
  if (!found.Ok()) {
    close(opened);
    return found;
  }
  fd = opened;
  return {};
}

FileResult CheckReplaceable(const char* path) {
  struct stat status{};
  // Nothing there means nothing to protect, so a missing file passes.
  if (stat(path, &status) != 0) return errno == ENOENT ? FileResult{} : FileResult::FromErrno();
  if (!S_ISREG(status.st_mode)) return {kNotRegularFile};
  // Root passes the access test below whatever the mode says, so the owner's bit is tested by
  // itself. A rename asks for no write permission on the file it replaces.
  if ((status.st_mode & S_IWUSR) == 0) return {kReadOnlyFile};
  if (faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) != 0) {
    return errno == EACCES || errno == EROFS || errno == EPERM ? FileResult{kReadOnlyFile} : FileResult::FromErrno();
  }
  return {};
}
