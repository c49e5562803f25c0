#include "editor/load_host_table.h"

#include <sys/stat.h>

#include <cerrno>

#include "editor/auto_index.h"
#include "editor/host_file.h"
#include "editor/host_paths.h"
#include "files/case_blind_name.h"
#include "program/failure_report.h"
#include "files/file_refusals.h"
#include "files/file_result.h"
#include "files/plain_file.h"

namespace {

constexpr const char* kHostFile = "HOST.DAT";
constexpr const char* kIndexFile = "ZQT_AUTO.IDX";

enum class FileState { Missing, Regular, Refused, Other };

struct Probed {
  FileState state;
  FileResult why;  // why a Refused or Other cannot be read
};

// Refused: no regular file, or a link that may not be followed
// (plain_file.h); Other: there is something by that name that cannot be
// read, or whether there is cannot be told.
Probed Probe(const char* path) {
  struct stat status{};
  const FileResult found = FindPlainFile(path, status);
  if (found.Ok()) return {FileState::Regular, {}};
  if (found.error == ENOENT || found.error == ENOTDIR) return {FileState::Missing, found};
  if (found.error == kNotRegularFile || found.error == kUntrustedLink) return {FileState::Refused, found};
  return {FileState::Other, found};
}

// An index that cannot be read counts as missing; one that two names could
// stand for is not guessed.
LoadResult LoadIndex(std::string_view argument, char (&indexPath)[PATH_MAX], EditorState& editor) {
  const CaseBlindName indexName = FindCaseBlind(HostDirectory(argument), kIndexFile);
  if (indexName.match == NameMatch::Ambiguous) {
    ReportNameCandidates(indexPath, indexName.candidates);
    return LoadResult::AmbiguousName;
  }
  (void)BuildHostPath(argument, indexName.name, indexPath);
  const Probed index = Probe(indexPath);
  if (index.state == FileState::Refused) ReportFileFailure(FileAction::Read, indexPath, index.why.error);
  if (index.state != FileState::Regular || !ImportAutoIndex(indexPath, editor)) FillDefaultRows(editor);
  return LoadResult::Loaded;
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
  if (!BuildHostPath(argument, kHostFile, editor.savePath) || !BuildHostPath(argument, kIndexFile, indexPath)) {
    ReportFileFailure(FileAction::Read, HostDirectory(argument) + kHostFile, ENAMETOOLONG);
    return LoadResult::PathTooLong;
  }
  // Case-blind names have the length of the upper-case ones, so they fit too.
  const std::string directory = HostDirectory(argument);
  const CaseBlindName hostName = FindCaseBlind(directory, kHostFile);
  if (hostName.match == NameMatch::Ambiguous) {
    ReportNameCandidates(editor.savePath, hostName.candidates);
    return LoadResult::AmbiguousName;
  }
  (void)BuildHostPath(argument, hostName.name, editor.savePath);
  const Probed hostFile = Probe(editor.savePath);
  switch (hostFile.state) {
    case FileState::Regular:
      editor.hostFileError = ReadHostFile(editor.savePath, editor).error;
      break;
    case FileState::Other:
      editor.hostFileError = hostFile.why.error;
      break;
    case FileState::Refused:
      ReportFileFailure(FileAction::Read, editor.savePath, hostFile.why.error);
      [[fallthrough]];  // on to the index, as for a missing file
    case FileState::Missing:
      // Saved as HOST.DAT when none was read.
      (void)BuildHostPath(argument, kHostFile, editor.savePath);
      return LoadIndex(argument, indexPath, editor);
  }
  if (editor.hostFileError == 0) return LoadResult::Loaded;
  ReportFileFailure(FileAction::Read, editor.savePath, editor.hostFileError);
  return LoadResult::HostFileUnreadable;
}
