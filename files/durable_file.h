// A file written fresh and made durable before it takes the place of
// another, so that a complete copy of the data is on disk at every moment.
// Writes are buffered and go to the file a full buffer at a time; the
// first failure sticks, with its errno, and is reported by Finish.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "files/file_result.h"
#include "files/run_lock.h"

class DurableFile {
 public:
  DurableFile() = default;
  ~DurableFile();
  DurableFile(const DurableFile&) = delete;
  DurableFile& operator=(const DurableFile&) = delete;

  // Removes a leftover file of that name that no live process holds and
  // creates it anew, never following a link, locked until the object ends
  // (run_lock.h); a new file takes `mode` less the umask. Until it is
  // renamed or abandoned, a signal that ends the program at once removes it.
  FileResult Create(const char* path, mode_t mode);
  // The same for a copy that is to replace `replaced`: it takes that
  // file's mode bits exactly, and its owner and group where the system
  // lets it (as root; a group of one's own).
  FileResult Create(const char* path, const struct stat& replaced);
  void Write(std::string_view bytes);
  // The text followed by CR LF, the line end on disk.
  void WriteLine(std::string_view text) {
    if (text.size() + 2 <= kBufferSize - used_) {  // the common case: it fits
      std::memcpy(buffer_ + used_, text.data(), text.size());
      used_ += text.size();
      buffer_[used_++] = '\r';
      buffer_[used_++] = '\n';
      return;
    }
    Write(text);
    Write("\r\n");
  }
  // Where `count` bytes can be put in the write buffer at once, or nullptr
  // when they do not fit; Commit then says how many of them were put there.
  char* Room(size_t count) { return count <= kBufferSize - used_ ? buffer_ + used_ : nullptr; }
  // Where the next byte goes, and how many fit there, for a writer that
  // puts many things in the buffer and tests the room once.
  char* Next() { return buffer_ + used_; }
  size_t RoomLeft() const { return kBufferSize - used_; }
  void Commit(size_t count) { used_ += count; }
  // The first failure so far: of Create or of a write.
  FileResult Result() const { return failure_; }
  // Flushes, syncs and closes; the first failure of Create, a write, the
  // sync or the close.
  FileResult Finish();
  // After Finish: renames the file over `target` in one step (ReplaceFile),
  // if its name still leads to the file created (kCopyReplaced if not).
  FileResult Replace(const char* target);
  // Closes the file and removes it, if its name still leads to it.
  void Abandon();

 private:
  FileResult Flush();  // the first failure so far
  void StartWriteback();
  void KeepAttributes(const struct stat& replaced);
  void NoteFailure();  // keeps the errno of the first failure
  void Note(FileResult result);  // keeps the first failure

  static constexpr size_t kBufferSize = 256 * 1024;
  int fd_ = -1;
  FileResult failure_;  // the first failure, kept till the next Create
  std::string path_;
  RunLock lock_;  // the file's, held until the end of the object
  size_t used_ = 0;
  static constexpr size_t kWritebackStretch = 4 * 1024 * 1024;
  size_t written_ = 0;        // bytes written to the file
  size_t writebackFrom_ = 0;  // where the writeback not yet started begins
  char buffer_[kBufferSize];
};

// Renames `from` over `to` in one atomic step and syncs the directory. Only
// a failed rename fails it: some file systems refuse to sync a directory,
// and that does not undo the rename.
FileResult ReplaceFile(const char* from, const char* to);

// Syncs the directory that holds `path`, so a new name in it is durable.
FileResult SyncDirectoryOf(const char* path);
