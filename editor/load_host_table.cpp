#include "editor/load_host_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "editor/auto_index.h"
#include "editor/host_file.h"
#include "editor/host_paths.h"

namespace {

enum class FileState { Missing, Regular, Other };

// Other: there is something by that name that cannot be read as a file,
// or whether there is cannot be told.
FileState Probe(const char* path) {
  // Non-blocking, so a FIFO in the way cannot hang the start.
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? FileState::Missing : FileState::Other;
  struct stat status{};
  const bool regular = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  close(fd);
  return regular ? FileState::Regular : FileState::Other;
}

}  // namespace

LoadResult LoadHostTable(EditorState& editor, int argc, char** argv) {
  const std::string_view argument = argc > 1 ? argv[argc - 1] : "";
  editor.currentRow = 0;
  SetField(editor.nttClosingDay, "");
  SetField(editor.newCarrierClosingDay, "");
  FillDefaultRows(editor);

  char indexPath[PATH_MAX];
  if (!BuildHostPath(argument, "HOST.DAT", editor.savePath) ||
      !BuildHostPath(argument, "ZQT_AUTO.IDX", indexPath)) {
    return LoadResult::PathTooLong;
  }
  switch (Probe(editor.savePath)) {
    case FileState::Regular:
      return ReadHostFile(editor.savePath, editor) ? LoadResult::Loaded : LoadResult::HostFileUnreadable;
    case FileState::Other:
      return LoadResult::HostFileUnreadable;
    case FileState::Missing:
      break;
  }
  // An index that cannot be read counts as missing.
  if (Probe(indexPath) != FileState::Regular || !ImportAutoIndex(indexPath, editor)) FillDefaultRows(editor);
  return LoadResult::Loaded;
}
