// Reading and writing HOST.DAT's lines. A read counts bytes, the line end
// included, as the old readers counted them.
#include "hosttable/host_lines.h"

#include "files/durable_file.h"
#include "files/text_reader.h"

namespace {

void ReadField(TextReader& reader, const HostField& field, HostFieldRead& read) {
  // ReadLine may store as many bytes as the limit allows. The array is sized by the center name's
  // 21, and this stops the build if another limit outgrows it.
  static_assert(sizeof read.bytes >= kNttSecondsField.limit && sizeof read.bytes >= kCarrierField.limit &&
                sizeof read.bytes >= kClosingDayField.limit);
  read.field = &field;
  read.count = reader.ReadLine(read.bytes, field.limit);
}

}  // namespace

FileResult ReadHostLines(TextReader& reader, HostFileRead& file) {
  // The loop does not stop at a read error, so every field gets its pointer and count; the error
  // is picked up once, at the end.
  for (HostRowRead& row : file.rows) {
    ReadField(reader, kCenterNameField, row.centerName);
    ReadField(reader, kNttSecondsField, row.nttSeconds);
    ReadField(reader, kCarrierField, row.carrier);
    ReadField(reader, kNewCarrierSecondsField, row.newCarrierSeconds);
  }
  // A three-digit day here would fill the limit and leave its line end to be read as the next
  // closing day.
  ReadField(reader, kClosingDayField, file.nttClosingDay);
  ReadField(reader, kClosingDayField, file.newCarrierClosingDay);
  return reader.Result();
}

// Returns nothing because a failed write stays recorded in the file until Finish reports it.
void WriteHostLines(DurableFile& file, const HostFileText& text) {
  for (const HostRowText& row : text.rows) {
    file.WriteLine(row.centerName);
    file.WriteLine(row.nttSeconds);
    file.WriteLine(row.carrier);
    file.WriteLine(row.newCarrierSeconds);
  }
  file.WriteLine(text.nttClosingDay);
  file.WriteLine(text.newCarrierClosingDay);
}
