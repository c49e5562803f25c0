// The character set typed text arrives in: the locale's, UTF-8 when the
// locale names none or plain ASCII (the same rule as the output side).
// Decodes one character from the bytes held so far, so a character split
// over two reads is still one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

enum class MultibyteStatus { Complete, Incomplete, Invalid };

class InputCharset {
 public:
  // The longest character any set gives.
  static constexpr size_t kLongestCharacter = 4;

  InputCharset();  // UTF-8
  // A codeset name as nl_langinfo(CODESET) gives it; names that mean UTF-8
  // to OutputCharset, and names iconv does not know, give UTF-8.
  static InputCharset ForCodeset(std::string_view codeset);
  static InputCharset FromLocale();

  bool IsUtf8() const { return converter_ == nullptr; }

  // The bytes of one character, its lead first and nothing after its end:
  // Complete (codePoint set), Incomplete (a later byte may complete it), or
  // Invalid (no later byte can; the lead byte starts no character).
  MultibyteStatus Decode(const uint8_t* bytes, size_t count, char32_t& codePoint) const;

 private:
  struct Converter;
  struct ConverterDeleter {
    void operator()(Converter* converter) const;
  };
  std::unique_ptr<Converter, ConverterDeleter> converter_;
};
