// Strict UTF-8 by hand (no overlong forms, no surrogates, nothing above
// U+10FFFF); any other set through iconv to UTF-32, asked again with each
// new byte until it gives one character.
#include "console/input_charset.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <string>

#include "console/output_charset.h"

// Decode answers for the bytes gathered so far, and the caller asks again with one more byte while
// the answer is Incomplete. ForCodeset settles which way is used: a charset without a converter
// goes through DecodeUtf8, one with a converter through iconv. The converter owns its iconv handle
// and is closed together with the charset.
struct InputCharset::Converter {
  iconv_t handle;
};

void InputCharset::ConverterDeleter::operator()(Converter* converter) const {
  iconv_close(converter->handle);
  delete converter;
}

namespace {

bool IsContinuation(uint8_t byte) { return byte >= 0x80 && byte <= 0xBF; }

// The range the second byte must fall in after this lead: narrower after
// E0 (overlong), ED (surrogates), F0 (overlong) and F4 (above U+10FFFF).
bool FitsAfterLead(uint8_t lead, uint8_t byte) {
  switch (lead) {
    case 0xE0: return byte >= 0xA0 && byte <= 0xBF;
    case 0xED: return byte >= 0x80 && byte <= 0x9F;
    case 0xF0: return byte >= 0x90 && byte <= 0xBF;
    case 0xF4: return byte >= 0x80 && byte <= 0x8F;
    default: return IsContinuation(byte);
  }
}

// Needs at least one byte, which Decode ensures. Each further byte adds six bits: E6 97 A5 gives
// 6, then 0x197, then 0x65E5.
MultibyteStatus DecodeUtf8(const uint8_t* bytes, size_t count, char32_t& codePoint) {
  const uint8_t lead = bytes[0];
  size_t length = 0;
  char32_t value = 0;
  if (lead < 0x80) {
    length = 1;
    value = lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
  } else {
    // Bytes 80 to BF only continue a character, C0 and C1 could only start overlong forms, and F5
    // and above lie beyond U+10FFFF.
    return MultibyteStatus::Invalid;
  }
  // The bytes at hand are checked before the count, so E0 9F is Invalid at once and does not wait
  // for a third byte.
  for (size_t i = 1; i < count && i < length; ++i) {
    const bool fits = i == 1 ? FitsAfterLead(lead, bytes[i]) : IsContinuation(bytes[i]);
    if (!fits) return MultibyteStatus::Invalid;
    value = value << 6 | (bytes[i] & 0x3F);
  }
  if (count < length) return MultibyteStatus::Incomplete;
  if (count > length) return MultibyteStatus::Invalid;
  codePoint = value;
  return MultibyteStatus::Complete;
}

}  // namespace

InputCharset::InputCharset() = default;

InputCharset InputCharset::ForCodeset(std::string_view codeset) {
  InputCharset charset;
  if (OutputCharset::ForCodeset(codeset).IsUtf8()) return charset;
  const std::string name(codeset);
  iconv_t handle = iconv_open("UTF-32LE", name.c_str());
  // iconv_open reports an unknown name as -1; the charset then keeps no converter and reads UTF-8,
  // and the deleter never meets a bad handle.
  if (handle != reinterpret_cast<iconv_t>(-1)) charset.converter_.reset(new Converter{handle});
  return charset;
}

InputCharset InputCharset::FromLocale() {
  const char* codeset = nl_langinfo(CODESET);
  return ForCodeset(codeset != nullptr ? codeset : "");
}

MultibyteStatus InputCharset::Decode(const uint8_t* bytes, size_t count, char32_t& codePoint) const {
  if (count == 0) return MultibyteStatus::Incomplete;
  if (converter_ == nullptr) return DecodeUtf8(bytes, count, codePoint);
  char in[kLongestCharacter];
  for (size_t i = 0; i < count && i < kLongestCharacter; ++i) in[i] = static_cast<char>(bytes[i]);
  unsigned char out[16] = {};
  char* inPtr = in;
  char* outPtr = reinterpret_cast<char*>(out);
  size_t inLeft = count < kLongestCharacter ? count : kLongestCharacter;
  size_t outLeft = sizeof out;
  // Puts the shared handle back in its initial state, so nothing from an earlier call carries over
  // into this one.
  iconv(converter_->handle, nullptr, nullptr, nullptr, nullptr);
  const size_t result = iconv(converter_->handle, &inPtr, &inLeft, &outPtr, &outLeft);
  const size_t produced = sizeof out - outLeft;
  // EINVAL means the input stops inside a character. With four bytes held no later byte is allowed
  // for, so that becomes Invalid.
  if (result == static_cast<size_t>(-1) && errno == EINVAL && produced == 0) {
    return count < kLongestCharacter ? MultibyteStatus::Incomplete : MultibyteStatus::Invalid;
  }
  // One character is exactly four bytes of UTF-32; eight would mean that two had been decoded.
  if (result == static_cast<size_t>(-1) || inLeft != 0 || produced != 4) return MultibyteStatus::Invalid;
  // Lowest byte first, as UTF-32LE was asked for: E5 65 00 00 is U+65E5.
  codePoint = static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
  return MultibyteStatus::Complete;
}
