// hostset's reading and saving of HOST.DAT on any file. Both programs read
// the same fields from it where its lines fit; saving writes each field's text and CR LF, 402
// lines, by a fresh file renamed into place (nothing else is left in the
// directory); and reading the saved file gives the rows back. Or the file
// is ZQT_AUTO.IDX, whose names are imported and saved alike. The input: the
// NTT closing day's choice (its top bit: the file is the index), three
// bytes of the new carrier's answer (made printable, as line input keeps
// them), then the file.
#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "console/sjis.h"
#include "editor/auto_index.h"
#include "editor/editor_state.h"
#include "editor/host_file.h"
#include "hosttable/host_lines.h"
#include "hosttable/host_table.h"
#include "text/number_text.h"
#include "files/text_reader.h"
#include "testing/fuzz_check.h"
#include "testing/fuzz_files.h"

namespace {

constexpr size_t kHeader = 4;
constexpr const char* kNttDays[] = {"5", "10", "15", "20", "25", "31", ""};

std::string_view Text(const char* field) { return field; }

bool SameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A seconds code that is cut by its limit, or ends the file without a line
// end, loses its last byte as hostset's text, while ratemark reads its
// number from every byte read: the two agree where the line fits.
bool Fits(const HostFieldRead& read) { return read.count == 0 || read.bytes[read.count - 1] == '\n'; }

void ExpectSameAsRatemark(const EditorState& editor, const char* path) {
  static HostTable table;
  static HostFileRead lines;
  TextReader reader;
  FuzzCheck(reader.Open(path).Ok() && ReadHostTable(reader, table).Ok(), "ratemark cannot read the file");
  FuzzCheck(reader.Open(path).Ok() && ReadHostLines(reader, lines).Ok(), "the lines cannot be read");
  for (int i = 0; i < kRowCount; ++i) {
    const HostTextEntry& row = editor.hostTable[i];
    const HostEntry& entry = table.entries[i];
    FuzzCheck(Text(row.centerName) == Text(entry.centerName), "the programs read another center name");
    FuzzCheck(Text(row.carrier) == Text(entry.carrier), "the programs read another carrier");
    const float ntt = ReadSecondsCode(row.nttSeconds, strlen(row.nttSeconds));
    const float newCarrier = ReadSecondsCode(row.newCarrierSeconds, strlen(row.newCarrierSeconds));
    if ((Fits(lines.rows[i].nttSeconds) && !SameFloat(ntt, entry.nttSeconds)) ||
        (Fits(lines.rows[i].newCarrierSeconds) && !SameFloat(newCarrier, entry.newCarrierSeconds))) {
      std::fprintf(stderr, "row %d: hostset \"%s\" \"%s\" as %g %g, ratemark %g %g\n", i, row.nttSeconds,
                   row.newCarrierSeconds, ntt, newCarrier, entry.nttSeconds, entry.newCarrierSeconds);
      FuzzCheck(false, "the programs read another seconds code");
    }
  }
}

// The index's lines as the text reader gives them: CR LF or LF ends one,
// Ctrl-Z ends the file.
std::vector<std::string> IndexLines(std::string_view file) {
  file = file.substr(0, std::min(file.find('\x1a'), file.size()));
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < file.size(); ++i) {
    if (file[i] == '\n') {
      if (!lines.back().empty() && lines.back().back() == '\r') lines.back().pop_back();
      lines.emplace_back();
    } else {
      lines.back() += file[i];
    }
  }
  return lines;
}

// Each row's name: the second line of its record after the marker byte, as
// much as a read of 40 bytes takes, then cut to whole characters in 20
// bytes (a lead byte followed by a trail byte is one).
void ExpectImportedNames(const EditorState& editor, std::string_view file) {
  const std::vector<std::string> lines = IndexLines(file);
  for (size_t i = 0; i < kRowCount; ++i) {
    std::string_view text = 4 * i + 1 < lines.size() ? std::string_view(lines[4 * i + 1]) : "";
    text = text.substr(0, 40).substr(text.empty() ? 0 : 1);
    size_t cut = 0;
    for (size_t next = 0; next < text.size(); cut = next) {
      const bool pair = IsSjisLead(static_cast<uint8_t>(text[next])) && next + 1 < text.size() &&
                        IsSjisTrail(static_cast<uint8_t>(text[next + 1]));
      next += pair ? 2 : 1;
      if (next > kCenterNameLimit) break;
    }
    const std::string_view expected = text.substr(0, std::min(cut, text.find('\0')));
    FuzzCheck(Text(editor.hostTable[i].centerName) == expected, "an imported name is not its record's, cut whole");
    FuzzCheck(Text(editor.hostTable[i].carrier) == Sjis("ＮＴＴ") && Text(editor.hostTable[i].nttSeconds).empty() &&
                  Text(editor.hostTable[i].newCarrierSeconds).empty(),
              "an imported row is not a row never filled in");
  }
}

std::string Saved(const EditorState& editor) {
  std::string file;
  for (const HostTextEntry& row : editor.hostTable) {
    for (const char* field : {row.centerName, row.nttSeconds, row.carrier, row.newCarrierSeconds}) {
      file += field;
      file += "\r\n";
    }
  }
  return file + editor.nttClosingDay + "\r\n" + editor.newCarrierClosingDay + "\r\n";
}

bool SameRows(const EditorState& a, const EditorState& b) {
  for (int i = 0; i < kRowCount; ++i) {
    const HostTextEntry& x = a.hostTable[i];
    const HostTextEntry& y = b.hostTable[i];
    if (Text(x.centerName) != Text(y.centerName) || Text(x.nttSeconds) != Text(y.nttSeconds) ||
        Text(x.carrier) != Text(y.carrier) || Text(x.newCarrierSeconds) != Text(y.newCarrierSeconds)) {
      return false;
    }
  }
  return true;
}

int FilesInDirectory() {
  DIR* dir = opendir(".");
  FuzzCheck(dir != nullptr, "the scratch directory cannot be listed");
  int count = 0;
  while (const dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) ++count;
  }
  closedir(dir);
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return 0;
  EnterScratchDirectory();
  unlink("HOST.DAT");
  unlink("ZQT_AUTO.IDX");
  const std::string_view file(reinterpret_cast<const char*>(data) + kHeader, size - kHeader);
  const bool fromIndex = data[0] & 0x80;

  static EditorState editor;
  static EditorState again;
  std::memset(&editor, 0x55, sizeof editor);
  if (fromIndex) {
    WriteWholeFile("ZQT_AUTO.IDX", file);
    FuzzCheck(ImportAutoIndex("ZQT_AUTO.IDX", editor), "hostset cannot import a readable index");
    ExpectImportedNames(editor, file);
    unlink("ZQT_AUTO.IDX");
  } else {
    WriteWholeFile("HOST.DAT", file);
    FuzzCheck(ReadHostFile("HOST.DAT", editor).Ok(), "hostset cannot read a readable file");
    ExpectSameAsRatemark(editor, "HOST.DAT");
  }

  SetField(editor.nttClosingDay, kNttDays[(data[0] & 0x7F) % std::size(kNttDays)]);
  char answer[3];
  for (size_t i = 0; i < sizeof answer; ++i) answer[i] = static_cast<char>(0x20 + data[1 + i] % 0x5F);
  SetField(editor.newCarrierClosingDay, std::string_view(answer, data[1] % 4));
  FuzzCheck(WriteHostFile("HOST.DAT", editor).Ok(), "saving failed");
  FuzzCheck(FilesInDirectory() == 1, "saving left another file beside HOST.DAT");
  std::string written;
  FuzzCheck(ReadWholeFile("HOST.DAT", written) && written == Saved(editor), "the saved file is not the fields' lines");

  std::memset(&again, 0, sizeof again);
  FuzzCheck(ReadHostFile("HOST.DAT", again).Ok(), "the saved file cannot be read");
  FuzzCheck(SameRows(editor, again), "the saved file reads back other rows");
  ExpectSameAsRatemark(again, "HOST.DAT");
  return 0;
}
