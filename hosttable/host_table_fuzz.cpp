// ratemark's reading of HOST.DAT on any file, against the reading written
// out once more: each of the 402 reads takes the bytes up to and including
// the next line end (CR LF as one LF; a lone CR is a byte like any other),
// at most its field's limit, and nothing from a Ctrl-Z on. A field is the
// bytes read without the last one; a line the file lacks is the field of a
// row never filled in.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "hosttable/host_table.h"
#include "text/number_text.h"
#include "files/text_reader.h"
#include "testing/fuzz_check.h"
#include "testing/fuzz_files.h"

namespace {

class PlainReads {
 public:
  explicit PlainReads(std::string_view file) : file_(file.substr(0, std::min(file.find('\x1a'), file.size()))) {}

  std::string Read(size_t limit) {
    std::string bytes;
    while (bytes.size() < limit && at_ < file_.size()) {
      if (file_.compare(at_, 2, "\r\n") == 0) {
        bytes += '\n';
        at_ += 2;
      } else {
        bytes += file_[at_++];
      }
      if (bytes.back() == '\n') break;
    }
    return bytes;
  }

 private:
  std::string_view file_;
  size_t at_ = 0;
};

std::string Text(const std::string& bytes, std::string_view unread) {
  return bytes.empty() ? std::string(unread) : bytes.substr(0, bytes.size() - 1);
}

void ExpectText(const char* field, size_t fieldSize, const std::string& text, const char* what) {
  FuzzCheck(text.size() < fieldSize && std::memcmp(field, text.data(), text.size()) == 0 && field[text.size()] == '\0',
            what);
}

bool SameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterScratchDirectory();
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  WriteWholeFile("HOST.DAT", file);
  TextReader reader;
  FuzzCheck(reader.Open("HOST.DAT").Ok(), "HOST.DAT cannot be opened");
  static HostTable table;
  std::memset(&table, 0x55, sizeof table);  // nothing is left as it was
  FuzzCheck(ReadHostTable(reader, table).Ok(), "a readable HOST.DAT failed to read");

  PlainReads plain(file);
  const std::string ntt = "\x82\x6D\x82\x73\x82\x73";  // "ＮＴＴ"
  for (const HostEntry& entry : table.entries) {
    ExpectText(entry.centerName, sizeof entry.centerName, Text(plain.Read(21), ""), "a center name read otherwise");
    const std::string nttSeconds = plain.Read(9);
    FuzzCheck(SameFloat(entry.nttSeconds, ReadSecondsCode(nttSeconds.data(), nttSeconds.size())),
              "an NTT seconds code read otherwise");
    ExpectText(entry.carrier, sizeof entry.carrier, Text(plain.Read(7), ntt), "a carrier read otherwise");
    const std::string newCarrierSeconds = plain.Read(9);
    FuzzCheck(SameFloat(entry.newCarrierSeconds, ReadSecondsCode(newCarrierSeconds.data(), newCarrierSeconds.size())),
              "a new-carrier seconds code read otherwise");
  }
  for (int16_t day : {table.nttClosingDay, table.newCarrierClosingDay}) {
    const std::string line = plain.Read(3);
    FuzzCheck(day == ReadClosingDay(line.data(), line.size()), "a closing day read otherwise");
  }
  return 0;
}
