// A whole hostset run from any keys. The input: one byte that chooses what
// the directory holds at start (nothing, a HOST.DAT, or a ZQT_AUTO.IDX),
// then the keys, to which a few keys that end most states are added. A run
// ends when it saves or quits, or when the keys run out or a Ctrl-C comes,
// where the console ends the process through the C library's exit: this
// target is linked with that call wrapped, and the wrapper throws back here.
// Whatever the keys, HOST.DAT is either as it was or a table hostset may
// write (402 lines, each field from its own set of values), and nothing
// else is left in the directory.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/sjis.h"
#include "editor/editor_state.h"
#include "editor/run_editor.h"
#include "testing/fuzz_check.h"
#include "testing/fuzz_files.h"

namespace {

struct ExitCalled {
  int code;
};

bool inRun = false;

}  // namespace

// The C library's exit is declared not to throw, so the frames the throw leaves keep
// their objects: what they held is lost, which is no leak of hostset's.
extern "C" int __lsan_is_turned_off() { return 1; }

extern "C" [[noreturn]] void __real_exit(int code);

extern "C" [[noreturn]] void __wrap_exit(int code) {
  if (inRun) throw ExitCalled{code};
  __real_exit(code);
}

namespace {

const std::string kNtt = Sjis("ＮＴＴ");
const std::string kNewCarrier = Sjis("新電電");

std::string HostDat() {
  const struct {
    const char* name;
    const char* nttSeconds;
    bool ntt;
    const char* newCarrierSeconds;
  } rows[] = {{"ＰＣ－ＶＡＮ", "180", true, ""}, {"NIFTY", "", false, "24"}, {"ASCII", "3601", true, ""}};
  std::string file;
  for (size_t i = 0; i < 100; ++i) {
    if (i < std::size(rows)) {
      file += Sjis(rows[i].name) + "\r\n" + rows[i].nttSeconds + "\r\n" + (rows[i].ntt ? kNtt : kNewCarrier) +
              "\r\n" + rows[i].newCarrierSeconds + "\r\n";
    } else {
      file += "\r\n\r\n" + kNtt + "\r\n\r\n";
    }
  }
  return file + "20\r\n31\r\n";
}

std::string AutoIndex() {
  std::string index;
  for (const char* name : {"PC-VAN", "NIFTY", "ASCII-NET-AND-MORE-THAN-20", ""}) {
    index += "01-234-5678\r\n*" + std::string(name) + "\r\n2400\r\nATDT\r\n";
  }
  return index;
}

std::vector<std::string> Lines(const std::string& file) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < file.size()) {
    const size_t end = file.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(file.substr(at));
      break;
    }
    lines.push_back(file.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

bool IsPrintableSjis(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<uint8_t>(text[i]);
    if (IsSjisLead(byte)) {
      if (i + 1 == text.size() || DecodeSjisPair(byte, static_cast<uint8_t>(text[i + 1])) == 0) return false;
      ++i;
    } else if (byte != 0x5C && DecodeSjisSingle(byte) == 0) {
      return false;
    }
  }
  return true;
}

// The values hostset writes, field by field.
void ExpectWritableTable(const std::string& file) {
  static const std::set<std::string> nttCodes = {"", "180", "90", "45", "36", "22.5", "16.5", "16", "1800", "3600", "3601"};
  static const std::set<std::string> newCarrierCodes = {"", "45", "36", "24", "18", "17"};
  static const std::set<std::string> nttDays = {"5", "10", "15", "20", "25", "31", ""};
  FuzzCheck(file.size() >= 2 && file.compare(file.size() - 2, 2, "\r\n") == 0, "the saved table does not end in CR LF");
  const std::vector<std::string> lines = Lines(file);
  FuzzCheck(lines.size() == 402, "the saved table is not 402 lines");
  for (size_t i = 0; i < 400; i += 4) {
    const std::string& name = lines[i];
    const std::string& carrier = lines[i + 2];
    FuzzCheck(name.size() <= 20 && IsPrintableSjis(name), "a saved center name hostset cannot have made");
    FuzzCheck(nttCodes.count(lines[i + 1]) == 1, "a saved NTT seconds code outside its choices");
    FuzzCheck(carrier == kNtt || carrier == kNewCarrier, "a saved carrier outside its choices");
    FuzzCheck(newCarrierCodes.count(lines[i + 3]) == 1, "a saved new-carrier seconds code outside its choices");
    FuzzCheck(carrier == kNtt ? lines[i + 3].empty() : lines[i + 1].empty(), "a saved row with the other carrier's code");
  }
  FuzzCheck(nttDays.count(lines[400]) == 1, "a saved NTT closing day outside its choices");
  FuzzCheck(lines[401].size() <= 3 && IsPrintableSjis(lines[401]), "a saved new-carrier closing day not as typed");
}

std::set<std::string> Names() {
  std::set<std::string> names;
  DIR* dir = opendir(".");
  FuzzCheck(dir != nullptr, "the scratch directory cannot be listed");
  while (const dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) names.insert(entry->d_name);
  }
  closedir(dir);
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The editor refuses a terminal smaller than its screen; it draws nowhere here.
  const int null = open("/dev/null", O_WRONLY);
  FuzzCheck(null >= 0 && dup2(null, STDOUT_FILENO) == STDOUT_FILENO, "standard output cannot be put aside");
  close(null);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  EnterScratchDirectory();
  unlink("HOST.DAT");
  unlink("ZQT_AUTO.IDX");
  static const std::string hostDat = HostDat();
  const int start = data[0] % 3;
  if (start == 1) WriteWholeFile("HOST.DAT", hostDat);
  if (start == 2) WriteWholeFile("ZQT_AUTO.IDX", AutoIndex());
  const std::set<std::string> before = Names();

  static auto* editor = new EditorState;
  std::memset(static_cast<void*>(editor), 0, sizeof *editor);
  // After the keys, what ends most states: RETURN ends a line or a
  // question, ESC then "y" quits; the rest run out of keys.
  std::string keys(reinterpret_cast<const char*>(data) + 1, size - 1);
  for (int i = 0; i < 4; ++i) keys += "\r\r\r\x1by";
  SetTestInput(keys);
  char program[] = "hostset";
  char* argv[] = {program, nullptr};
  int exitCode = 0;
  inRun = true;
  try {
    exitCode = RunEditor(*editor, 1, argv);
  } catch (const ExitCalled& called) {
    exitCode = called.code;
  }
  inRun = false;

  // 1: the keys ran out while one was awaited; 130: Ctrl-C.
  FuzzCheck(exitCode == 0 || exitCode == 1 || exitCode == 130, "hostset ended with an unexpected exit code");
  std::set<std::string> after = Names();
  after.insert("HOST.DAT");
  std::set<std::string> expected = before;
  expected.insert("HOST.DAT");
  FuzzCheck(after == expected, "hostset left a file behind");
  std::string saved;
  if (ReadWholeFile("HOST.DAT", saved) && !(start == 1 && saved == hostDat)) {
    FuzzCheck(exitCode == 0, "HOST.DAT changed in a run that did not save");
    ExpectWritableTable(saved);
  }
  return 0;
}
