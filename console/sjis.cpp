// Conversion goes through iconv's CP932, which (unlike its SHIFT_JIS) has
// the Microsoft extensions and maps U+FF5E "～" to 0x8160.
#include "console/sjis.h"

#include <iconv.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

// Owns one conversion handle and closes it once; a copy would close it a second time. Construction
// either succeeds or ends the process, so users need not test the handle.
struct Iconv {
  iconv_t handle;
  Iconv(const char* to, const char* from) : handle(iconv_open(to, from)) {
    if (handle == reinterpret_cast<iconv_t>(-1)) {
      std::fputs("iconv: CP932 conversion is not available\n", stderr);
      std::abort();
    }
  }
  ~Iconv() { iconv_close(handle); }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
};

// Each pair decoded once, when it is first asked for: the screen asks per
// cell, and a screen holds few of the eleven thousand.
class PairTable {
 public:
  PairTable() {
    for (auto& codePoint : codePoints_) codePoint.store(kUnknown, std::memory_order_relaxed);
  }

  // The two bytes form the index, so 0x82 0xA0 uses entry 0x82A0. Failures are kept too, as 0.
  // Relaxed order is enough because each entry stands alone: two threads may both convert a new
  // pair, but they store the same value.
  char32_t Decode(uint8_t lead, uint8_t trail) {
    std::atomic<char32_t>& known = codePoints_[static_cast<size_t>(lead << 8 | trail)];
    char32_t codePoint = known.load(std::memory_order_relaxed);
    if (codePoint == kUnknown) {
      codePoint = IsSjisLead(lead) && IsSjisTrail(trail) ? Convert(lead, trail) : 0;
      known.store(codePoint, std::memory_order_relaxed);
    }
    return codePoint;
  }

 private:
  // Cannot clash with a result, since code points end at 0x10FFFF and 0 means no character.
  static constexpr char32_t kUnknown = 0xFFFFFFFF;

  char32_t Convert(uint8_t lead, uint8_t trail) {
    // The handle carries conversion state, so only one thread may use it at a time.
    std::lock_guard<std::mutex> guard(lock_);
    char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    unsigned char out[8] = {};
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(out);
    size_t inLeft = 2, outLeft = sizeof out;
    // Returns the handle to its initial state, whatever an earlier failed conversion left.
    iconv(toUtf32_.handle, nullptr, nullptr, nullptr, nullptr);
    if (iconv(toUtf32_.handle, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) return 0;
    // Accepts exactly one code point, which is four bytes in UTF-32.
    if (inLeft != 0 || sizeof out - outLeft != 4) return 0;
    // Low byte first whatever the host's order: 42 30 00 00 gives U+3042.
    return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
  }

  std::array<std::atomic<char32_t>, 0x10000> codePoints_;
  std::mutex lock_;
  Iconv toUtf32_{"UTF-32LE", "CP932"};
};

}  // namespace

std::string Sjis(std::string_view utf8) {
  static Iconv toSjis("CP932", "UTF-8");
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  // Room enough, as a CP932 character takes at most two bytes and its UTF-8 form at least one. The
  // unused end is cut off below.
  std::string result(utf8.size() * 2 + 4, '\0');
  char* inPtr = const_cast<char*>(utf8.data());
  char* outPtr = result.data();
  size_t inLeft = utf8.size(), outLeft = result.size();
  iconv(toSjis.handle, nullptr, nullptr, nullptr, nullptr);
  if (iconv(toSjis.handle, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) {
    std::fputs("iconv: a program text has no CP932 form\n", stderr);
    std::abort();
  }
  result.resize(result.size() - outLeft);
  return result;
}

char32_t DecodeSjisSingle(uint8_t byte) {
  // Must precede the range test, which would return a backslash.
  if (byte == 0x5C) return U'\u00A5';
  if (byte >= 0x20 && byte <= 0x7E) return byte;
  // 0xB1 gives 0xFF61 + 0x10 = U+FF71, ｱ.
  if (byte >= 0xA1 && byte <= 0xDF) return 0xFF61 + (byte - 0xA1);
  return 0;
}

char32_t DecodeSjisPair(uint8_t lead, uint8_t trail) {
  static PairTable* const table = new PairTable();  // lives for the process
  return table->Decode(lead, trail);
}

// The lead byte holds the top bits and each later byte six more. U+00A5 becomes C2 A5, and U+FFFD
// becomes EF BF BD.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}
