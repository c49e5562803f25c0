// The README's pictures made again by tools/make-pictures and compared dot
// by dot with the committed ones. A different font draws different dots,
// so the test runs only with the Unifont version the pictures record.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "tools/png_file.h"
#include "tools/unifont.h"
#include "testing/test_directory.h"

namespace {

namespace fs = std::filesystem;

// TOOLS_DIRECTORY must be a string literal: the command below joins it to its neighbours by
// placing them side by side.
const fs::path kCommitted = fs::path(TOOLS_DIRECTORY) / "pictures";

// The set sorts the names, so two directories compare equal whatever order the iterator gives, and
// the first name is the same on each run. Files with another extension are passed over.
std::set<std::string> PictureNames(const fs::path& directory) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    if (entry.path().extension() == ".png") names.insert(entry.path().filename().string());
  }
  return names;
}

// "" when the pictures show the same dots; else where they differ.
std::string Differences(const DecodedPng& made, const DecodedPng& committed) {
  // Sizes come first because the loop below indexes both dot lists with one counter, and the
  // position is worked out from a single width.
  if (made.width != committed.width || made.height != committed.height) {
    return "size " + std::to_string(made.width) + " x " + std::to_string(made.height) + ", committed " +
           std::to_string(committed.width) + " x " + std::to_string(committed.height);
  }
  size_t differing = 0;
  size_t first = 0;
  for (size_t i = 0; i < made.dots.size(); ++i) {
    if (made.dots[i] == committed.dots[i]) continue;
    // The counter is 0 only at the first difference, so later ones leave its index alone.
    if (differing++ == 0) first = i;
  }
  if (differing == 0) return "";
  const size_t width = static_cast<size_t>(made.width);
  // Dots lie row by row: at width 640, index 1290 is x 10, y 2.
  return std::to_string(differing) + " dots differ, the first at x " + std::to_string(first % width) + ", y " +
         std::to_string(first / width);
}

TEST(Pictures, TheCommittedPicturesAreWhatTheToolMakes) {
  for (const std::string& file : UnifontFiles(kUnifontDirectory)) {
    if (!fs::exists(file)) GTEST_SKIP() << "skipped: " << file << " is missing (Debian package unifont)";
  }
  const std::set<std::string> names = PictureNames(kCommitted);
  ASSERT_FALSE(names.empty()) << "no pictures in " << kCommitted;
  DecodedPng committed;
  std::string error;
  ASSERT_TRUE(ReadPng(kCommitted / *names.begin(), committed, error)) << error;
  // A picture without this entry yields an empty string here, which the skip message below words
  // as an unrecorded version.
  const std::string recorded = committed.texts["Unifont"];
  const std::string installed = UnifontVersion();
  if (installed != recorded) {
    GTEST_SKIP() << "skipped: the pictures were made with GNU Unifont "
                 << (recorded.empty() ? "of an unrecorded version" : recorded) << ", this machine has "
                 << (installed.empty() ? "no Debian package unifont" : installed);
  }

  const TestDirectory scratch("pictures_test");
  const fs::path made = scratch.Path();
  // The single quotes keep a path with spaces one shell word. Only standard output is dropped, so
  // the script's error messages still reach the test log.
  const std::string command = "'" TOOLS_DIRECTORY "/make-pictures' '" SCREENSHOT_BINARY "' '" + made.string() +
                              "' >/dev/null";
  const int status = std::system(command.c_str());
  // std::system returns a wait status, not an exit code; WEXITSTATUS has a meaning only once
  // WIFEXITED holds.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  // A mismatch here does not end the test, so the pictures are still compared one by one below.
  EXPECT_EQ(PictureNames(made), names) << "make-pictures and " << kCommitted << " name other pictures";
  for (const std::string& name : names) {
    DecodedPng again;
    ASSERT_TRUE(ReadPng(kCommitted / name, committed, error)) << error;
    ASSERT_TRUE(ReadPng(made / name, again, error)) << error;
    EXPECT_EQ(committed.texts["Unifont"], recorded) << name << " was made with another Unifont";
    EXPECT_EQ(Differences(again, committed), "") << name;
  }
}

}  // namespace
