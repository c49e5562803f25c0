#include "annotator/access_log_reader.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "annotator/ratemark_run.h"
#include "files/durable_file.h"
#include "files/write_all.h"
#include "signals/interrupt.h"
#include "signals/stop_signals.h"

namespace {

constexpr char kCtrlZ = 0x1A;

}  // namespace

AccessLogReader::~AccessLogReader() = default;

// A regular file is read as far as it reaches now: what is appended while
// the run lasts is left to AppendWholeLines, so a log that
// keeps growing does not keep the run going.
FileResult AccessLogReader::Open(const char* path) {
  const FileResult opened = file_.Open(path);
  struct stat status{};
  if (opened.Ok() && fstat(file_.Descriptor(), &status) == 0 && S_ISREG(status.st_mode))
    limit_ = static_cast<size_t>(status.st_size);
  return opened;
}

// The first line end or Ctrl-Z in [from, to), or `to`. Lines are never
// read past a Ctrl-Z (only the rest is copied beyond it), so the first
// Ctrl-Z found stays the first.
size_t AccessLogReader::FindLineEnd(size_t from, size_t to) const {
  const void* found = std::memchr(buffer_ + from, '\n', to - from);
  const size_t end = found ? static_cast<size_t>(static_cast<const char*>(found) - buffer_) : to;
  return ctrlZ_ < end ? ctrlZ_ : end;
}

// The bytes read are never read from the file again: their page cache is
// let go of a stretch at a time as reading goes, instead of all at once
// when the replaced log is closed, which would keep the run waiting.
void AccessLogReader::CountReadAndDropCache(size_t count) {
  read_ += count;
  if (read_ - cacheDropped_ < kDropCacheStretch) return;
  static_cast<void>(posix_fadvise(file_.Descriptor(), 0, static_cast<off_t>(read_), POSIX_FADV_DONTNEED));
  cacheDropped_ = read_;
}

namespace {

// A fill that did not succeed, as a read's Status.
AccessLogReader::Status NotFilled(FileResult filled) {
  return filled.error == EINTR ? AccessLogReader::Status::Cut : AccessLogReader::Status::Error;
}

}  // namespace

FileResult AccessLogReader::Fill(InputFile::Wait wait) {
  if (start_ > 0) {
    std::memmove(buffer_, buffer_ + start_, end_ - start_);
    end_ -= start_;
    if (ctrlZ_ != kNone) ctrlZ_ -= start_;
    start_ = 0;
    peekBefore_ = 0;
  }
  // A read of a regular file never waits, so a stop asked for is heeded
  // here, a buffer at a time.
  if (wait == InputFile::Wait::ForBytesOrStop && StopOrContinuePending()) return {EINTR};
  size_t filledFrom = end_;
  size_t room = kBufferSize - end_;
  if (limit_ != kNone) room = read_ < limit_ ? std::min(room, limit_ - read_) : 0;
  const ssize_t n = room > 0 ? file_.Read(buffer_ + end_, room, wait) : 0;
  if (n < 0 && errno == EINTR) return {EINTR};
  if (n < 0) {
    readFailure_ = FileResult::FromErrno();
    return readFailure_;
  }
  if (n == 0) eof_ = true;
  end_ += static_cast<size_t>(n);
  CountReadAndDropCache(static_cast<size_t>(n));
  if (ctrlZ_ == kNone) {
    const void* ctrlZ = std::memchr(buffer_ + filledFrom, kCtrlZ, end_ - filledFrom);
    if (ctrlZ) ctrlZ_ = static_cast<size_t>(static_cast<const char*>(ctrlZ) - buffer_);
  }
  const size_t upTo = ctrlZ_ < end_ ? ctrlZ_ : end_;
  peekBefore_ = upTo >= kLineLookahead ? upTo - kLineLookahead + 1 : 0;
  return {};
}

bool AccessLogReader::GrewPastLimit() const {
  if (limit_ == kNone || read_ < limit_) return false;
  struct stat status{};
  return fstat(file_.Descriptor(), &status) == 0 && static_cast<size_t>(status.st_size) > limit_;
}

// Makes at least `count` bytes available, or all that is left.
FileResult AccessLogReader::FillAtLeast(size_t count, InputFile::Wait wait) {
  while (end_ - start_ < count && !eof_) {
    if (FileResult filled = Fill(wait); !filled.Ok()) return filled;
  }
  return {};
}

AccessLogReader::Status AccessLogReader::NextLineRead(char* text, size_t& length) {
  if (FileResult filled = FillAtLeast(kLineLookahead, InputFile::Wait::ForBytesOrStop); !filled.Ok())
    return NotFilled(filled);
  if (start_ == end_) return Status::End;
  size_t scanEnd = end_ - start_ > kLineLimit + 2 ? start_ + kLineLimit + 2 : end_;
  size_t i = FindLineEnd(start_, scanEnd);

  size_t textLength = i - start_;
  size_t next = i;
  if (i == scanEnd && i != end_) return Status::LongLine;
  if (i < end_ && buffer_[i] == '\n') {
    if (textLength > 0 && buffer_[i - 1] == '\r') --textLength;
    if (textLength == 0) return rest_ = Status::EmptyLine;
    if (textLength + 1 > kLineLimit) return Status::LongLine;
    next = i + 1;
  } else {
    // A line cut by the size the log had when it was opened is still being
    // written: it goes over whole with what comes after it.
    if (i == end_ && GrewPastLimit()) return Status::End;
    // Ends at a Ctrl-Z or at the end of the file: a last line, no line end.
    if (textLength == 0) return rest_ = Status::CtrlZ;
    if (textLength > kLineLimit) return Status::LongLine;
  }
  // When the whole lookahead is there, copying all the room the text may
  // take is quicker than copying the text alone.
  if (end_ - start_ >= kLineLookahead) {
    std::memcpy(text, buffer_ + start_, kLineLimit + 1);
  } else {
    std::memcpy(text, buffer_ + start_, textLength);
  }
  length = textLength;
  notedSeen_ = std::memchr(text, notedByte_, textLength) != nullptr;
  start_ = next;
  return Status::Line;
}

AccessLogReader::Status AccessLogReader::CopyLongLine(DurableFile& out) {
  for (;;) {
    // A CR needs the byte after it to tell. A stop waits for the line's
    // end: the loop takes it up only between lines.
    if (FileResult filled = FillAtLeast(2, InputFile::Wait::ForBytes); !filled.Ok()) return NotFilled(filled);
    if (start_ == end_) return Status::Line;
    size_t p = FindLineEnd(start_, end_);
    if (p < end_) {
      size_t textEnd = p;
      if (buffer_[p] == '\n' && p > start_ && buffer_[p - 1] == '\r') --textEnd;
      out.Write(std::string_view(buffer_ + start_, textEnd - start_));
      start_ = buffer_[p] == '\n' ? p + 1 : p;  // a Ctrl-Z stays to be seen
      return out.Result().Ok() ? Status::Line : Status::Error;
    }
    size_t limit = end_;
    if (!eof_ && buffer_[end_ - 1] == '\r') --limit;  // might start a CR LF
    out.Write(std::string_view(buffer_ + start_, limit - start_));
    start_ = limit;
    if (!out.Result().Ok()) return Status::Error;
  }
}

AccessLogReader::Status AccessLogReader::CopyRest(DurableFile& out) {
  for (;;) {
    if (FileResult filled = FillAtLeast(2, InputFile::Wait::ForBytesOrStop); !filled.Ok()) return NotFilled(filled);
    if (end_ - start_ <= 1 && eof_) return Status::End;
    if (end_ - start_ > 1) lastRestByte_ = buffer_[end_ - 2];
    out.Write(std::string_view(buffer_ + start_, end_ - start_ - 1));
    restWritten_ = true;
    start_ = end_ - 1;
    if (!out.Result().Ok()) return Status::Error;
  }
}

void AccessLogReader::CopyLastRestByte(DurableFile& out) {
  if (!LinesEnded() || start_ == end_) return;
  // A Ctrl-Z after another is data: a mark comes alone.
  const bool afterEmptyLine = rest_ == Status::EmptyLine && lastRestByte_ != kCtrlZ;
  const bool endMark = buffer_[start_] == kCtrlZ && (afterEmptyLine || !restWritten_);
  if (endMark) {
    markDropped_ = true;
  } else {
    out.Write(std::string_view(buffer_ + start_, 1));
    restWritten_ = true;
  }
  start_ = end_;
}

AccessLogReader::Status AccessLogReader::AppendWholeLines(int fd, bool& found) {
  found = false;
  limit_ = kNone;
  for (;;) {
    const size_t before = end_ - start_;
    eof_ = false;
    // Without a wait, only a pending signal cuts a read short.
    if (FileResult filled = Fill(InputFile::Wait::No); !filled.Ok()) return NotFilled(filled);
    if (end_ - start_ == before) return Status::End;
    found = true;
    size_t upTo = end_;
    // A line longer than the whole buffer goes in pieces.
    if (end_ < kBufferSize) {
      while (upTo > start_ && buffer_[upTo - 1] != '\n') --upTo;
    }
    if (upTo == start_) continue;
    if (markDropped_ && !WriteAll(fd, &kCtrlZ, 1).Ok()) return Status::Error;
    markDropped_ = false;
    if (!WriteAll(fd, buffer_ + start_, upTo - start_).Ok()) return Status::Error;
    start_ = upTo;
  }
}
