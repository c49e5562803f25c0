// For the fuzz targets that run on files: a scratch directory made once and
// entered (on tmpfs where there is one, so syncing a file costs nothing),
// and whole files written and read back.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "testing/fuzz_check.h"

inline std::string& ScratchDirectory() {
  static std::string path;
  return path;
}

// The targets make only plain files there.
inline void RemoveScratchDirectory() {
  const std::string& path = ScratchDirectory();
  if (DIR* dir = opendir(path.c_str())) {
    while (const dirent* entry = readdir(dir)) unlink((path + "/" + entry->d_name).c_str());
    closedir(dir);
  }
  rmdir(path.c_str());
}

// Left again when the fuzzer ends normally; an input that failed leaves it
// to look at.
inline void EnterScratchDirectory() {
  std::string& path = ScratchDirectory();
  if (!path.empty()) return;
  std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm/ratemark_fuzz.XXXXXX" : "/tmp/ratemark_fuzz.XXXXXX";
  FuzzCheck(mkdtemp(pattern.data()) != nullptr && chdir(pattern.c_str()) == 0, "no scratch directory");
  path = pattern;
  std::atexit(RemoveScratchDirectory);
}

inline void WriteWholeFile(const char* path, std::string_view bytes) {
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  FuzzCheck(fd >= 0, "a fixture cannot be created");
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    FuzzCheck(written > 0, "a fixture cannot be written");
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  close(fd);
}

// The file's bytes; false when it cannot be opened.
inline bool ReadWholeFile(const char* path, std::string& bytes) {
  bytes.clear();
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char chunk[4096];
  ssize_t got;
  while ((got = read(fd, chunk, sizeof chunk)) > 0) bytes.append(chunk, static_cast<size_t>(got));
  close(fd);
  return got == 0;
}

inline bool FileExists(const char* path) { return access(path, F_OK) == 0; }
