// Buffered DOS-style text reading from an InputFile. Positions
// are byte offsets from 0 into the fixed buffer.
#include "files/text_reader.h"

namespace {

constexpr unsigned char kCtrlZ = 0x1A;

}  // namespace

TextReader::~TextReader() { Close(); }

FileResult TextReader::Open(const char* path) {
  Close();
  return file_.Open(path);
}

void TextReader::Close() {
  file_.Close();
  atEnd_ = false;
  readFailure_ = {};
  next_ = 0;
  end_ = 0;
}

bool TextReader::Fill() {
  if (atEnd_ || !file_.IsOpen()) return false;
  const ssize_t got = file_.Read(buffer_, kBufferSize);
  if (got > 0) {
    next_ = 0;
    end_ = static_cast<size_t>(got);
    return true;
  }
  if (got < 0) readFailure_ = FileResult::FromErrno();
  atEnd_ = true;
  return false;
}

int TextReader::PeekByte() {
  if (next_ == end_ && !Fill()) return kNone;
  unsigned char byte = buffer_[next_];
  if (byte == kCtrlZ) {
    // Whatever follows Ctrl-Z is not part of the text.
    atEnd_ = true;
    next_ = end_;
    return kNone;
  }
  return byte;
}

size_t TextReader::ReadLine(char* buffer, size_t limit) {
  size_t count = 0;
  while (count < limit) {
    int byte = PeekByte();
    if (byte == kNone) break;
    SkipByte();
    // The LF may only arrive with the next buffer fill; PeekByte fetches it.
    if (byte == '\r' && PeekByte() == '\n') {
      SkipByte();
      byte = '\n';
    }
    buffer[count++] = static_cast<char>(byte);
    if (byte == '\n') break;
  }
  return count;
}
