// hostset's rows to and from HOST.DAT's lines, which hosttable/ reads and
// writes; every field stays text.
#include "editor/host_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "hosttable/durable_file.h"
#include "hosttable/host_lines.h"
#include "hosttable/text_reader.h"
#include "signals/interrupt.h"

namespace {

static_assert(kRowCount == kHostCount);

constexpr char kTemporarySuffix[] = ".tmp";

// A new file takes the mode of the one it replaces.
mode_t ModeFor(const char* path) {
  struct stat existing{};
  if (stat(path, &existing) == 0 && S_ISREG(existing.st_mode)) return existing.st_mode & 0777;
  return 0666;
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
  const size_t length = strlen(path);
  char temporary[PATH_MAX + sizeof kTemporarySuffix];
  if (length == 0) return {ENOENT};
  if (length >= PATH_MAX) return {ENAMETOOLONG};
  std::memcpy(temporary, path, length);
  std::memcpy(temporary + length, kTemporarySuffix, sizeof kTemporarySuffix);

  DurableFile file;
  if (FileResult created = file.Create(temporary, ModeFor(path)); !created.Ok()) return created;
  WriteHostLines(file, TextOf(editor));
  FileResult written = file.Finish();
  // An interrupt asks for the program to end without writing any file.
  if (written.Ok() && PendingSignal() != 0) written = {EINTR};
  if (written.Ok()) written = ReplaceFile(temporary, path);
  if (!written.Ok()) file.Abandon();
  return written;
}
