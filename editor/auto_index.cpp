// Lines of the index are read whole, however long: only line 2 of each
// record is kept, so a long line must not shift the records after it.
#include "editor/auto_index.h"

#include "editor/center_name.h"
#include "editor/host_file.h"
#include "files/text_reader.h"

namespace {

constexpr size_t kChunk = 40;  // more than a marker, a name and the next byte

// Reads the rest of a line of which `count` bytes were read into `chunk`.
void SkipRest(TextReader& reader, const char* chunk, size_t count) {
  char rest[kChunk];
  while (count > 0 && chunk[count - 1] != '\n') {
    count = reader.ReadLine(rest, sizeof rest);
    chunk = rest;
  }
}

void SkipLine(TextReader& reader) {
  char chunk[kChunk];
  const size_t count = reader.ReadLine(chunk, sizeof chunk);
  SkipRest(reader, chunk, count);
}

// The bytes after the marker, without the line end; the last line of the
// file may have none.
void ReadName(TextReader& reader, HostTextEntry& entry) {
  char chunk[kChunk];
  const size_t count = reader.ReadLine(chunk, sizeof chunk);
  std::string_view name(chunk, count);
  SkipRest(reader, chunk, count);
  if (!name.empty() && name.back() == '\n') name.remove_suffix(1);
  name.remove_prefix(name.empty() ? 0 : 1);
  SetField(entry.centerName, CutCenterName(name));
}

}  // namespace

bool ImportAutoIndex(const char* path, EditorState& editor) {
  TextReader reader;
  if (!reader.Open(path).Ok()) return false;
  FillDefaultRows(editor);
  for (HostTextEntry& entry : editor.hostTable) {
    SkipLine(reader);
    ReadName(reader, entry);
    SkipLine(reader);
    SkipLine(reader);
  }
  return reader.Result().Ok();
}
