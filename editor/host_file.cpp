// hostset's rows to and from HOST.DAT's lines, which hosttable/ reads and
// writes; every field stays text.
#include "editor/host_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/durable_file.h"
#include "hosttable/host_lines.h"
#include "files/plain_file.h"
#include "files/replace_target.h"
#include "files/text_reader.h"
#include "signals/interrupt.h"

namespace {

static_assert(kRowCount == kHostCount);

constexpr char kTemporarySuffix[] = ".tmp";

// A new file takes the mode and owner of the one it replaces.
FileResult CreateBeside(DurableFile& file, const char* temporary, const char* replaced) {
  struct stat existing{};
  if (stat(replaced, &existing) == 0 && S_ISREG(existing.st_mode)) return file.Create(temporary, existing);
  return file.Create(temporary, 0666);
}

HostFileText TextOf(const EditorState& editor) {
  HostFileText text;
  for (int i = 0; i < kRowCount; ++i) {
    const HostTextEntry& entry = editor.hostTable[i];
    text.rows[i] = {entry.centerName, entry.nttSeconds, entry.carrier, entry.newCarrierSeconds};
  }
  text.nttClosingDay = editor.nttClosingDay;
  text.newCarrierClosingDay = editor.newCarrierClosingDay;
  return text;
}

}  // namespace

void FillDefaultRows(EditorState& editor) {
  for (HostTextEntry& entry : editor.hostTable) {
    SetField(entry.centerName, kCenterNameField.unread);
    SetField(entry.nttSeconds, kNttSecondsField.unread);
    SetField(entry.carrier, kCarrierField.unread);
    SetField(entry.newCarrierSeconds, kNewCarrierSecondsField.unread);
  }
}

FileResult ReadHostFile(const char* path, EditorState& editor) {
  TextReader reader;
  if (FileResult opened = reader.Open(path); !opened.Ok()) return opened;
  HostFileRead file;
  const FileResult read = ReadHostLines(reader, file);
  for (int i = 0; i < kRowCount; ++i) {
    const HostRowRead& row = file.rows[i];
    HostTextEntry& entry = editor.hostTable[i];
    SetField(entry.centerName, row.centerName.Text());
    SetField(entry.nttSeconds, row.nttSeconds.Text());
    SetField(entry.carrier, row.carrier.Text());
    SetField(entry.newCarrierSeconds, row.newCarrierSeconds.Text());
  }
  return read;
}

FileResult WriteHostFile(const char* path, const EditorState& editor) {
  if (*path == '\0') return {ENOENT};
  // A linked HOST.DAT stays a link: the file it leads to is the one replaced.
  ReplaceTarget target;
  if (FileResult found = FindReplaceTarget(path, target); !found.Ok()) return found;
  if (target.path.size() >= PATH_MAX) return {ENAMETOOLONG};
  const std::string temporary = target.path + kTemporarySuffix;
  if (FileResult replaceable = CheckReplaceable(target.path.c_str()); !replaceable.Ok()) return replaceable;

  DurableFile file;
  if (FileResult created = CreateBeside(file, temporary.c_str(), target.path.c_str()); !created.Ok()) return created;
  WriteHostLines(file, TextOf(editor));
  FileResult written = file.Finish();
  // An interrupt asks for the program to end without writing any file.
  if (written.Ok() && PendingSignal() != 0) written = {EINTR};
  if (written.Ok()) written = file.Replace(target.path.c_str());
  if (!written.Ok()) file.Abandon();
  return written;
}
