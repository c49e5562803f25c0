// A fresh directory for one test under $TMPDIR (or /tmp), entered if asked,
// and removed with everything in it when the test ends: the directory
// entered is left first, and directories the test made read-only are opened
// again so that nothing stays behind.
#pragma once

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

class TestDirectory {
 public:
  enum Place { kStayHere, kEnter };

  explicit TestDirectory(const std::string& name, Place place = kStayHere) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/" + name + ".XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error(pattern + ": " + std::strerror(errno));
    path_ = pattern;
    if (place == kStayHere) return;
    char here[PATH_MAX];
    if (getcwd(here, sizeof here) == nullptr || chdir(path_.c_str()) != 0) {
      Remove();
      throw std::runtime_error(path_ + ": cannot be entered");
    }
    returnTo_ = here;
  }
  ~TestDirectory() {
    if (!returnTo_.empty() && chdir(returnTo_.c_str()) != 0) ADD_FAILURE() << returnTo_ << ": cannot go back";
    if (!Remove()) ADD_FAILURE() << path_ << ": cannot be removed";
  }
  TestDirectory(const TestDirectory&) = delete;
  TestDirectory& operator=(const TestDirectory&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  bool Remove() const {
    namespace fs = std::filesystem;
    std::error_code failure;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, failure);
    for (auto entry = fs::recursive_directory_iterator(path_, failure); !failure && entry != fs::end(entry);
         entry.increment(failure)) {
      // Opened before the walk goes into it.
      if (entry->is_directory(failure) && !entry->is_symlink(failure))
        fs::permissions(entry->path(), fs::perms::owner_all, fs::perm_options::add, failure);
    }
    failure.clear();
    fs::remove_all(path_, failure);
    return !failure;
  }

  std::string path_;
  std::string returnTo_;
};
