#include "editor/load_host_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "editor/auto_index.h"
#include "editor/host_file.h"
#include "editor/host_paths.h"
#include "hosttable/file_result.h"

namespace {

enum class FileState { Missing, Regular, Other };

struct Probed {
  FileState state;
  int error;  // why a Other cannot be read
};

// Other: there is something by that name that cannot be read as a file,
// or whether there is cannot be told.
Probed Probe(const char* path) {
  // Non-blocking, so a FIFO in the way cannot hang the start.
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const int error = FileResult::FromErrno().error;
    return {error == ENOENT || error == ENOTDIR ? FileState::Missing : FileState::Other, error};
  }
  struct stat status{};
  if (fstat(fd, &status) != 0) {
    const int error = FileResult::FromErrno().error;
    close(fd);
    return {FileState::Other, error};
  }
  close(fd);
  if (S_ISREG(status.st_mode)) return {FileState::Regular, 0};
  return {FileState::Other, S_ISDIR(status.st_mode) ? EISDIR : EINVAL};
}

}  // namespace

LoadResult LoadHostTable(EditorState& editor, int argc, char** argv) {
  const std::string_view argument = argc > 1 ? argv[argc - 1] : "";
  editor.currentRow = 0;
  SetField(editor.nttClosingDay, "");
  SetField(editor.newCarrierClosingDay, "");
  editor.hostFileError = 0;
  FillDefaultRows(editor);

  char indexPath[PATH_MAX];
  if (!BuildHostPath(argument, "HOST.DAT", editor.savePath) ||
      !BuildHostPath(argument, "ZQT_AUTO.IDX", indexPath)) {
    return LoadResult::PathTooLong;
  }
  const Probed hostFile = Probe(editor.savePath);
  switch (hostFile.state) {
    case FileState::Regular:
      editor.hostFileError = ReadHostFile(editor.savePath, editor).error;
      return editor.hostFileError == 0 ? LoadResult::Loaded : LoadResult::HostFileUnreadable;
    case FileState::Other:
      editor.hostFileError = hostFile.error;
      return LoadResult::HostFileUnreadable;
    case FileState::Missing:
      break;
  }
  // An index that cannot be read counts as missing.
  if (Probe(indexPath).state != FileState::Regular || !ImportAutoIndex(indexPath, editor)) FillDefaultRows(editor);
  return LoadResult::Loaded;
}
