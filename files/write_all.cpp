/*
 * Calls write(2) again on whatever part is still unwritten, so a short write or an EINTR costs
 * another turn but no bytes.
 */
#include "files/write_all.h"

#include <unistd.h>

#include <cerrno>

FileResult WriteAll(int fd, const void* bytes, size_t size) {
  const char* next = static_cast<const char*>(bytes);
  // A size of 0 succeeds without a write.
  while (size > 0) {
    const ssize_t written = write(fd, next, size);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return FileResult::FromErrno();
    if (written == 0) {
      errno = EIO;  // so that errno says the same as the result
      return {EIO};
    }
    next += written;
    size -= static_cast<size_t>(written);
  }
  return {};
}
