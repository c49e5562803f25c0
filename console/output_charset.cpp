// iconv for sets other than UTF-8; its shift state is reset around each
// character so stateful sets stay correct whatever follows.
#include "console/output_charset.h"

#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "console/sjis.h"

// Defined here because the header only declares the type, which keeps iconv.h out of it. The
// deleter below needs this full definition to reach the handle.
struct OutputCharset::Converter {
  iconv_t handle;
};

void OutputCharset::ConverterDeleter::operator()(Converter* converter) const {
  iconv_close(converter->handle);
  delete converter;
}

namespace {

// Passing both end iterators makes names of different length unequal. The casts matter because
// toupper is undefined for negative char values.
bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
}

bool MeansUtf8(std::string_view codeset) {
  constexpr std::string_view kUtf8Names[] = {"", "UTF-8", "UTF8", "ANSI_X3.4-1968", "ASCII", "US-ASCII"};
  return std::any_of(std::begin(kUtf8Names), std::end(kUtf8Names),
                     [codeset](std::string_view name) { return SameName(codeset, name); });
}

// The next code point of valid UTF-8 (the console builds all of it itself).
char32_t NextCodePoint(std::string_view utf8, size_t& i) {
  const auto lead = static_cast<uint8_t>(utf8[i++]);
  // The lead byte gives the number of continuation bytes, each adding six bits. For E3 81 82, more
  // is 2 and the lead leaves 0x03; then 0x03 becomes 0xC1 and finally 0x3042. The size check in
  // the loop stops at the end of the view.
  int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  char32_t codePoint = more == 3 ? lead & 0x07 : more == 2 ? lead & 0x0F : more == 1 ? lead & 0x1F : lead;
  for (; more > 0 && i < utf8.size(); --more) codePoint = codePoint << 6 | (static_cast<uint8_t>(utf8[i++]) & 0x3F);
  return codePoint;
}

// Returns the length, since bytes gets no terminator. U+00A5 takes the two-byte branch: 0xA5 >> 6
// is 2, giving C2, and the low six bits give A5.
size_t EncodeUtf8(char32_t c, char (&bytes)[4]) {
  auto byte = [](char32_t value) { return static_cast<char>(static_cast<uint8_t>(value)); };
  if (c < 0x80) {
    bytes[0] = byte(c);
    return 1;
  }
  if (c < 0x800) {
    bytes[0] = byte(0xC0 | c >> 6);
    bytes[1] = byte(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    bytes[0] = byte(0xE0 | c >> 12);
    bytes[1] = byte(0x80 | (c >> 6 & 0x3F));
    bytes[2] = byte(0x80 | (c & 0x3F));
    return 3;
  }
  bytes[0] = byte(0xF0 | c >> 18);
  bytes[1] = byte(0x80 | (c >> 12 & 0x3F));
  bytes[2] = byte(0x80 | (c >> 6 & 0x3F));
  bytes[3] = byte(0x80 | (c & 0x3F));
  return 4;
}

}  // namespace

OutputCharset::OutputCharset() = default;

OutputCharset OutputCharset::ForCodeset(std::string_view codeset) {
  OutputCharset charset;
  if (MeansUtf8(codeset)) return charset;
  // iconv_open needs a terminated string, which a string_view does not promise.
  std::string name(codeset);
  iconv_t handle = iconv_open(name.c_str(), "UTF-8");
  // iconv_open reports failure as -1, not null. The converter then stays null, which is what every
  // method takes to mean UTF-8.
  if (handle != reinterpret_cast<iconv_t>(-1)) charset.converter_.reset(new Converter{handle});
  return charset;
}

OutputCharset OutputCharset::FromLocale() {
  const char* codeset = nl_langinfo(CODESET);
  return ForCodeset(codeset != nullptr ? codeset : "");
}

bool OutputCharset::Append(std::string& out, char32_t codePoint) const {
  if (converter_ == nullptr) {
    AppendUtf8(out, codePoint);
    return true;
  }
  char utf8[4];
  char converted[32];
  char* inPtr = utf8;
  char* outPtr = converted;
  size_t inLeft = EncodeUtf8(codePoint, utf8), outLeft = sizeof converted;
  iconv_t handle = converter_->handle;
  iconv(handle, nullptr, nullptr, nullptr, nullptr);
  // The second call, without input, writes any bytes that return to the initial shift state, so it
  // must follow the conversion. Both advance outPtr, and out is touched only once both succeed, so
  // a failure leaves no partial bytes.
  const bool ok = iconv(handle, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1) && inLeft == 0 &&
                  iconv(handle, nullptr, nullptr, &outPtr, &outLeft) != static_cast<size_t>(-1);
  if (!ok) {
    out += '?';
    return false;
  }
  out.append(converted, static_cast<size_t>(outPtr - converted));
  return true;
}

void OutputCharset::AppendText(std::string& out, std::string_view utf8) const {
  if (converter_ == nullptr) {
    out += utf8;
    return;
  }
  // NextCodePoint advances i. Append's result is dropped, so a replaced character does not stop
  // the rest.
  for (size_t i = 0; i < utf8.size();) Append(out, NextCodePoint(utf8, i));
}
