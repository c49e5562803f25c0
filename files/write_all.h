// Writing every byte to a descriptor. Signals come without SA_RESTART, so
// a write may stop early or fail with EINTR: the rest is written again.
// Only write(2) is called, so a signal handler may use it too.
#pragma once

#include <cstddef>
#include <string_view>

#include "files/file_result.h"

// Writes all `size` bytes to fd; the errno of the write that failed, or EIO
// for one that took nothing (errno then says the same).
FileResult WriteAll(int fd, const void* bytes, size_t size);

inline FileResult WriteAll(int fd, std::string_view bytes) { return WriteAll(fd, bytes.data(), bytes.size()); }
