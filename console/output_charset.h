// Unicode to the bytes of the locale's character set, for everything the
// console writes to a terminal or to standard output. UTF-8 is written
// directly; any other set goes through iconv, one character at a time, and a
// character the set lacks becomes "?".
#pragma once

#include <memory>
#include <string>
#include <string_view>

class OutputCharset {
 public:
  // UTF-8, the charset of a locale that names none or plain ASCII.
  OutputCharset();
  // A codeset name as nl_langinfo(CODESET) gives it. "", "ANSI_X3.4-1968"
  // (the C locale), "ASCII" and names iconv does not know mean UTF-8.
  static OutputCharset ForCodeset(std::string_view codeset);
  // The codeset of the current LC_CTYPE locale.
  static OutputCharset FromLocale();

  bool IsUtf8() const { return converter_ == nullptr; }

  // Appends the character's bytes; false when it was replaced by "?".
  bool Append(std::string& out, char32_t codePoint) const;
  // Appends UTF-8 text converted, character by character.
  void AppendText(std::string& out, std::string_view utf8) const;

 private:
  struct Converter;
  struct ConverterDeleter {
    void operator()(Converter* converter) const;
  };
  std::unique_ptr<Converter, ConverterDeleter> converter_;
};
