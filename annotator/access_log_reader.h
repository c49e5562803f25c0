// ACCESS.LOG read the way the old text mode read it (CR LF or a lone LF
// ends a line, Ctrl-Z ends the text), while the raw bytes stay at hand for
// what must be carried over untouched: over-long lines, everything from an
// empty line on, and whatever follows a Ctrl-Z. Reads in fixed-size chunks,
// so a log of any size takes the same memory. A signal is looked for at
// every chunk and a copy stops at its first failed write, so an endless
// line or rest (a device, a FIFO) ends when the run must.
//
// The end of the log is where reading found nothing more, or for a regular
// file its size when it was opened; AppendWholeLines carries over what was
// appended since, from a part line there on if the file has grown past it.
// The rest after an empty line or a Ctrl-Z is copied up to its last byte,
// which CopyLastRestByte decides once no more came.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "annotator/ratemark_run.h"
#include "files/file_result.h"
#include "files/input_file.h"
#include "text/byte_blocks.h"

class DurableFile;

class AccessLogReader {
  static constexpr size_t kCommonShorter = 67;  // the shorter of ZQT's two lengths

 public:
  // A line of 79 text bytes and its CR LF is 81 raw bytes; one more
  // decides. This many bytes at a common line may be read.
  static constexpr size_t kLineLookahead = kLineLimit + 3;

  // What a read gives. What to do next (end the run on a signal, attend
  // to a stop) is the caller's to decide.
  enum class Status {
    Line,       // a line of at most kLineLimit bytes, line end included
    LongLine,   // a longer line: copy it with CopyLongLine
    EmptyLine,  // nothing but a line end: copy the rest with CopyRest
    CtrlZ,      // the text ends at a Ctrl-Z: copy the rest with CopyRest
    End,
    Error,      // a read failed (Result says why), or a write of the copy (its result says why)
    Cut,        // a signal cut the read short, the log where it was: a pending signal, or a stop or continue
  };

  AccessLogReader() = default;
  ~AccessLogReader();
  AccessLogReader(const AccessLogReader&) = delete;
  AccessLogReader& operator=(const AccessLogReader&) = delete;

  FileResult Open(const char* path);
  int Descriptor() const { return file_.Descriptor(); }
  // The first failed read, EINTR aside.
  FileResult Result() const { return readFailure_; }

  // A byte, neither CR nor LF, whose presence in each Line's text is told
  // by LineHoldsNotedByte, found in the same pass as the line end (0 until
  // set).
  void NoteByte(char byte) {
    notedByte_ = byte;
    notedSplat_ = SplatOf(byte);
  }
  bool LineHoldsNotedByte() const { return notedSeen_; }

  // Puts a Line's text, without its line end, in `text` (room for 80 bytes;
  // the bytes after the text there may be overwritten too).
  // Cut leaves the log where it was.
  Status NextLine(char* text, size_t& length) {
    // Most lines: the line, its end and the lookahead already read, no
    // Ctrl-Z before the end; the rest of the cases are NextLineRead's.
    if (end_ - start_ >= kLineLookahead) {
      const char* from = buffer_ + start_;
      // A line end after the first 80 bytes ends a long line: NextLineRead's.
      bool noted = false;
      const size_t found = FindByteInRoomNoting<kLineLimit + 1>(from, kLineLimit + 1, '\n', notedByte_, noted);
      if (found < kLineLimit + 1) {
        const size_t at = start_ + found;
        const size_t textLength = found - (found > 0 && from[found - 1] == '\r' ? 1 : 0);
        // 1 to kLineLimit - 1 bytes of text; kNone stands past any line end.
        if (textLength - 1 < kLineLimit - 1 && ctrlZ_ > at) {
          CopyBlocks<kLineLimit + 1>(text, from);
          length = textLength;
          notedSeen_ = noted;
          start_ = at + 1;
          return Status::Line;
        }
      }
    }
    return NextLineRead(text, length);
  }
  // ZQT's common line: 67 or 68 bytes of text and CR LF, no Ctrl-Z and no
  // noted byte in it, the lookahead read. Every line from Here() on that
  // starts before CommonLinesEnd() has its lookahead read and no Ctrl-Z in
  // it: CommonLines().At offers each, one after another, as long as each is
  // such a line.
  static constexpr size_t kShortestCommonLine = kCommonShorter + 2;  // with its CR LF
  const char* CommonLinesEnd() const { return buffer_ + (start_ < peekBefore_ ? peekBefore_ : start_); }
  // Where the next line stands in the buffer.
  const char* Here() const { return buffer_ + start_; }
  // The test of the lines there, the bytes it looks for held by value, so
  // that over many lines they may stay in registers.
  class CommonLineTest {
   public:
    // Whether the line at `from`, Here() or just after a line offered, is a
    // common line, and its text's length in `length`; any other line
    // NextLine reads. The log stays where it was until PassCommonLinesTo.
    bool At(const char* from, size_t& length) const {
      // The line end, after 64 bytes with neither it nor the noted byte.
      if (AnyOfTwoInBlocks<4>(from, lineEnd_, noted_)) return false;
      // Of bytes 64 to 69, the LF alone at 68 or at 69 (a line of 67 followed
      // by a lone LF is NextLine's), the CR before it, no noted byte before it.
      static_assert(kCommonShorter == 67);
      const uint32_t ends = BitsOfByteInBlock(from + 64, lineEnd_) & 0x3F;
      const uint32_t noted = BitsOfByteInBlock(from + 64, noted_);
      if (((ends - 0x10) & ~uint32_t{0x10}) != 0) return false;
      const size_t textLength = kCommonShorter + (ends >> 5);
      if (from[textLength] != '\r' || (noted & (ends - 1)) != 0) return false;
      length = textLength;
      return true;
    }

   private:
    friend class AccessLogReader;
    CommonLineTest(const ByteSplat& lineEnd, const ByteSplat& noted) : lineEnd_(lineEnd), noted_(noted) {}
    ByteSplat lineEnd_, noted_;
  };
  CommonLineTest CommonLines() const { return {lineEndSplat_, notedSplat_}; }
  // Passes the common lines offered, up to `to`, just after the last.
  void PassCommonLinesTo(const char* to) { start_ = static_cast<size_t>(to - buffer_); }
  // After LongLine: copies the line's text, without its line end.
  Status CopyLongLine(DurableFile& out);
  // After EmptyLine or CtrlZ, and from then on: copies the rest of the file
  // as it is, up to its last byte; End when all but that byte is copied.
  // Cut leaves the rest to be copied on by the next call.
  Status CopyRest(DurableFile& out);
  bool LinesEnded() const { return rest_ != Status::Line; }
  // Once no more came: the rest's last byte, unless it is the old end mark:
  // a Ctrl-Z at the end of the rest after an empty line (but not one that
  // follows another Ctrl-Z), or a Ctrl-Z alone after the text. A later
  // AppendWholeLines that finds more puts the mark back.
  void CopyLastRestByte(DurableFile& out);
  // After CopyLastRestByte: writes to `fd` what was appended since the last
  // look, as it is, up to its last line end (a part line waits for the
  // next look), the end mark CopyLastRestByte left out put back first. `found`
  // says whether any byte came. End, Cut (by a pending signal), or Error:
  // of a read (Result says why) or of a write (errno says why).
  Status AppendWholeLines(int fd, bool& found);

 private:
  Status NextLineRead(char* text, size_t& length);
  // Success, EINTR when a signal cut the read short, or the read's failure.
  FileResult Fill(InputFile::Wait wait);
  void CountReadAndDropCache(size_t count);
  FileResult FillAtLeast(size_t count, InputFile::Wait wait);
  size_t FindLineEnd(size_t from, size_t to) const;
  // Reading has reached the size the regular file had when it was opened,
  // and the file is longer now.
  bool GrewPastLimit() const;

  static constexpr size_t kBufferSize = 64 * 1024;
  static constexpr size_t kDropCacheStretch = 4 * 1024 * 1024;
  size_t read_ = 0;   // bytes read from the file
  size_t limit_ = static_cast<size_t>(-1);  // of a regular file, its size at Open
  size_t cacheDropped_ = 0;  // of them, those whose page cache was let go of
  InputFile file_;
  FileResult readFailure_;  // the first failed read
  bool eof_ = false;
  size_t start_ = 0;
  size_t end_ = 0;
  static constexpr size_t kNone = static_cast<size_t>(-1);
  size_t ctrlZ_ = kNone;  // the first Ctrl-Z in the buffer, found once per fill
  size_t peekBefore_ = 0;  // a common line starts before it, with its lookahead and no Ctrl-Z
  char notedByte_ = 0;
  ByteSplat notedSplat_ = SplatOf(0);
  ByteSplat lineEndSplat_ = SplatOf('\n');
  bool notedSeen_ = true;
  Status rest_ = Status::Line;  // EmptyLine or CtrlZ once the lines have ended
  bool restWritten_ = false;    // a byte of the rest is in the copy
  bool markDropped_ = false;    // CopyLastRestByte left out a final Ctrl-Z
  char lastRestByte_ = 0;       // the last byte of the rest in the copy
  char buffer_[kBufferSize];
};
