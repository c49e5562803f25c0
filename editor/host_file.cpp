// Reading and writing HOST.DAT for hostset. Line limits count bytes, the
// line end included, as the old reader counted them.
#include "editor/host_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

#include "hosttable/durable_file.h"
#include "editor/editor_texts.h"
#include "signals/interrupt.h"
#include "hosttable/text_reader.h"

namespace {

constexpr size_t kNameLimit = 21;
constexpr size_t kSecondsLimit = 9;
constexpr size_t kCarrierLimit = 7;
constexpr char kTemporarySuffix[] = ".tmp";

// A line longer than its limit leaves its rest to the next field.
template <size_t N>
void ReadField(TextReader& reader, size_t limit, char (&field)[N], std::string_view fallback) {
  char line[kNameLimit];
  const size_t count = reader.ReadLine(line, limit);
  SetField(field, count == 0 ? fallback : std::string_view(line, count - 1));
}

// A new file takes the mode of the one it replaces.
mode_t ModeFor(const char* path) {
  struct stat existing{};
  if (stat(path, &existing) == 0 && S_ISREG(existing.st_mode)) return existing.st_mode & 0777;
  return 0666;
}

}  // namespace

void FillDefaultRows(EditorState& editor) {
  for (HostTextEntry& entry : editor.hostTable) {
    SetField(entry.centerName, "");
    SetField(entry.nttSeconds, "");
    SetField(entry.carrier, HostsetTexts().ntt);
    SetField(entry.newCarrierSeconds, "");
  }
}

bool ReadHostFile(const char* path, EditorState& editor) {
  TextReader reader;
  if (!reader.Open(path)) return false;
  const std::string& ntt = HostsetTexts().ntt;
  for (HostTextEntry& entry : editor.hostTable) {
    ReadField(reader, kNameLimit, entry.centerName, "");
    ReadField(reader, kSecondsLimit, entry.nttSeconds, "");
    ReadField(reader, kCarrierLimit, entry.carrier, ntt);
    ReadField(reader, kSecondsLimit, entry.newCarrierSeconds, "");
  }
  return !reader.Failed();
}

bool WriteHostFile(const char* path, const EditorState& editor) {
  const size_t length = strlen(path);
  char temporary[PATH_MAX + sizeof kTemporarySuffix];
  if (length == 0 || length >= PATH_MAX) return false;
  std::memcpy(temporary, path, length);
  std::memcpy(temporary + length, kTemporarySuffix, sizeof kTemporarySuffix);

  DurableFile file;
  if (!file.Create(temporary, ModeFor(path))) return false;
  for (const HostTextEntry& entry : editor.hostTable) {
    file.WriteLine(entry.centerName);
    file.WriteLine(entry.nttSeconds);
    file.WriteLine(entry.carrier);
    file.WriteLine(entry.newCarrierSeconds);
  }
  file.WriteLine(editor.nttClosingDay);
  file.WriteLine(editor.newCarrierClosingDay);
  // An interrupt asks for the program to end without writing any file.
  if (!file.Finish() || PendingSignal() != 0 || !ReplaceFile(temporary, path)) {
    file.Abandon();
    return false;
  }
  return true;
}
