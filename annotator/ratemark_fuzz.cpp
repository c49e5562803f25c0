// A whole ratemark run on any HOST.DAT and ACCESS.LOG, checked against the
// framing rules: each line the loop reads (at most 79 bytes with its line
// end) comes out as its 59-byte form and one charge field, or unchanged when
// an earlier run priced it; every other line keeps its bytes; from an empty
// line or a Ctrl-Z on, nothing changes (a Ctrl-Z that ends the file after an
// empty line, or stands alone at the end, is dropped). The run always ends
// with exit code 0, leaving no ACCESS.TEL.
// The input: two bytes, HOST.DAT's length (low 15 bits) and whether the
// command line is "1" (the top bit); HOST.DAT; then ACCESS.LOG.
// Byte columns of a line count from 0.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "annotator/ratemark.h"
#include "annotator/ratemark_run.h"
#include "console/sjis.h"
#include "testing/fuzz_check.h"
#include "testing/fuzz_files.h"

namespace {

constexpr char kCtrlZ = 0x1A;
constexpr size_t kNormal = 59;
constexpr size_t kPriced = 68;

// ZQT's two raw forms lose columns 41 to 49; the 67-byte one gains a blank.
std::string Normalised(std::string_view line) {
  const std::string text(line);
  if (line.size() == 68 && line[67] != ' ' && line[67] != '\\') return text.substr(0, 41) + text.substr(50, 18);
  if (line.size() == 67) return text.substr(0, 41) + text.substr(50, 9) + " " + text.substr(59, 8);
  return text;
}

bool IsChargeField(std::string_view field) {
  static const std::string flatRate[] = {Sjis(" ﾃﾚﾎ1800") + "\\", Sjis(" ﾃﾚﾎ3600") + "\\", Sjis(" ﾃﾚﾎ360A") + "\\"};
  if (field.size() != 9) return false;
  if (field == "         ") return true;
  for (const std::string& mark : flatRate) {
    if (field == mark) return true;
  }
  if (field[8] != '\\') return false;
  size_t at = 0;
  while (at < 8 && field[at] == ' ') ++at;
  if (at == 8 || (field[at] == '0' && at < 7)) return false;  // no digits, or a leading zero
  for (; at < 8; ++at) {
    if (field[at] < '0' || field[at] > '9') return false;
  }
  return true;
}

// Walks the log as the line loop reads it, taking from `out` what each
// piece must have become.
class Framing {
 public:
  Framing(std::string_view in, std::string_view out) : in_(in), out_(out) {}

  void Check() {
    while (at_ < in_.size()) {
      const size_t end = std::min(in_.find('\n', at_), in_.find(kCtrlZ, at_));
      if (end == std::string_view::npos) {
        Line(in_.substr(at_), kNoLineEnd);
        at_ = in_.size();
      } else if (in_[end] == kCtrlZ) {
        if (end == at_) return Rest(in_.size() - at_ == 1 ? in_.size() : at_, false);
        Line(in_.substr(at_, end - at_), kNoLineEnd);
        at_ = end;
      } else {
        std::string_view text = in_.substr(at_, end - at_);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        if (text.empty()) return Rest(at_, true);
        Line(text, kLineEnd);
        at_ = end + 1;
      }
    }
    FuzzCheck(out_.empty(), "the annotated log has more than the log gave");
  }

 private:
  static constexpr bool kLineEnd = true;
  static constexpr bool kNoLineEnd = false;

  void Take(std::string_view expected, const char* what) {
    FuzzCheck(out_.substr(0, expected.size()) == expected, what);
    out_.remove_prefix(expected.size());
  }

  void Line(std::string_view text, bool lineEnd) {
    // The loop reads 79 bytes a line, its line end included.
    if (text.size() + (lineEnd ? 1 : 0) > 79) {
      Take(text, "a long line was changed");
    } else {
      const std::string line = Normalised(text);
      if (line.size() >= kPriced && line[kPriced - 1] == '\\') {
        Take(line, "a line priced before was changed");
      } else {
        Take(std::string_view(line).substr(0, kNormal), "a line lost bytes of its 59-byte form");
        FuzzCheck(IsChargeField(out_.substr(0, 9)), "a line got no charge field");
        out_.remove_prefix(9);
      }
    }
    Take("\r\n", "a line does not end in CR LF");
  }

  void Rest(size_t from, bool afterEmptyLine) {
    std::string_view rest = in_.substr(from);
    if (afterEmptyLine && !rest.empty() && rest.back() == kCtrlZ) rest.remove_suffix(1);
    FuzzCheck(out_ == rest, "what follows an empty line or a Ctrl-Z was changed");
    out_ = {};
    at_ = in_.size();
  }

  std::string_view in_;
  std::string_view out_;
  size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  EnterScratchDirectory();
  const std::string_view input(reinterpret_cast<const char*>(data) + 2, size - 2);
  const size_t hostLength = std::min<size_t>((data[0] | data[1] << 8) & 0x7FFF, input.size());
  const std::string_view log = input.substr(hostLength);
  WriteWholeFile("HOST.DAT", input.substr(0, hostLength));
  WriteWholeFile("ACCESS.LOG", log);

  static auto* run = new RatemarkRun;  // a megabyte: not on the stack
  std::memset(static_cast<void*>(run), 0, sizeof *run);
  char program[] = "ratemark";
  char one[] = "1";
  char* argv[] = {program, one, nullptr};
  const int exitCode = RunRatemark(*run, (data[1] & 0x80) ? 2 : 1, argv);

  FuzzCheck(exitCode == 0, "a run on readable files failed");
  FuzzCheck(!FileExists("ACCESS.TEL"), "ACCESS.TEL was left behind");
  std::string annotated;
  FuzzCheck(ReadWholeFile("ACCESS.LOG", annotated), "ACCESS.LOG is gone");
  Framing(log, annotated).Check();
  return 0;
}
