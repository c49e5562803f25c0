// HOST.DAT, the file both programs share: 402 text lines with CR LF ends,
// four per entry for entries 0 to 99 (center name, NTT seconds code,
// carrier, new-carrier seconds code), then NTT's and the new carrier's
// closing day. Lines count from 1, entries from 0. This is the one place
// that knows the lines, their byte limits and the row never filled in;
// ratemark's and hostset's tables are made from what is read here.
#pragma once

#include <cstddef>
#include <string_view>

#include "files/file_result.h"

class DurableFile;
class TextReader;

inline constexpr int kHostCount = 100;
inline constexpr int kHostFileLines = 4 * kHostCount + 2;

// "ＮＴＴ" in Shift-JIS: the carrier text of an NTT row.
inline constexpr std::string_view kNttCarrier = "\x82\x6D\x82\x73\x82\x73";

// One line of the file as it is read.
struct HostField {
  size_t limit;             // bytes one read takes at most, line end included
  std::string_view unread;  // the text when the file has no line left for it
};

// The unread texts are those of a row never filled in.
inline constexpr HostField kCenterNameField{21, ""};
inline constexpr HostField kNttSecondsField{9, ""};
inline constexpr HostField kCarrierField{7, kNttCarrier};
inline constexpr HostField kNewCarrierSecondsField{9, ""};
// Line 402 may fill all three bytes: nothing is read after it.
inline constexpr HostField kClosingDayField{3, ""};

inline constexpr size_t kLongestFieldLimit = kCenterNameField.limit;

// The bytes of one read: up to and including the line end, or the field's
// limit of a longer line, whose rest the next read then takes.
struct HostFieldRead {
  const HostField* field;
  size_t count;  // 0: nothing was left to read
  char bytes[kLongestFieldLimit];

  std::string_view Bytes() const { return {bytes, count}; }
  // The field's text: the bytes without the last one, which is the line end
  // whenever the line fit its limit; the unread text when nothing was read.
  std::string_view Text() const { return count == 0 ? field->unread : std::string_view(bytes, count - 1); }
};

struct HostRowRead {
  HostFieldRead centerName, nttSeconds, carrier, newCarrierSeconds;
};

struct HostFileRead {
  HostRowRead rows[kHostCount];
  HostFieldRead nttClosingDay, newCarrierClosingDay;
};

// Reads the 402 lines in order, each with its field's limit, so a line over
// its limit moves every later field one line on. Fails on a read error.
FileResult ReadHostLines(TextReader& reader, HostFileRead& file);

// The texts of the 402 lines, for writing.
struct HostRowText {
  std::string_view centerName, nttSeconds, carrier, newCarrierSeconds;
};

struct HostFileText {
  HostRowText rows[kHostCount];
  std::string_view nttClosingDay, newCarrierClosingDay;
};

// Writes the 402 lines byte for byte, each followed by CR LF; nothing is
// padded, trimmed or interpreted.
void WriteHostLines(DurableFile& file, const HostFileText& text);
