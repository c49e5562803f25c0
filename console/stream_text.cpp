// Decodes Shift-JIS as the screen writer does, each call on its own.
#include "console/stream_text.h"

#include <cstdint>

#include "console/screen_model.h"
#include "console/sjis.h"

void AppendStreamText(std::string& out, std::string_view sjisBytes, const OutputCharset& charset,
                      const std::string& bell) {
  const size_t size = sjisBytes.size();
  for (size_t i = 0; i < size; ++i) {
    const auto byte = static_cast<uint8_t>(sjisBytes[i]);
    if (byte == 0x0A) {
      out += "\r\n";
    } else if (byte == 0x09) {
      out += '\t';
    } else if (byte == 0x07) {
      out += bell;
    } else if (IsSjisLead(byte) && i + 1 < size && IsSjisTrail(static_cast<uint8_t>(sjisBytes[i + 1]))) {
      // Both bytes are in range here, so the pair is used up whole even when it decodes to
      // nothing: 0xEB 0x40 gives one glyph, not a glyph and "@".
      charset.Append(out, PairGlyph(byte, static_cast<uint8_t>(sjisBytes[i + 1])));
      ++i;
    } else {
      // A lead byte without a fitting trail byte also ends here, and the byte after it is then
      // read afresh.
      charset.Append(out, SingleGlyph(byte));
    }
  }
}
