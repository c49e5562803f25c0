/*
 * Checks which command lines get an answer, and that the answer carries the right name with the
 * right text. The helper joins the two into one string, so a single comparison covers both.
 */
#include "program/program_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What was asked, as "name: text".
std::optional<std::string> Asked(const std::vector<const char*>& words) {
  // The texts differ from the names "usage" and "version", so a name and text put in each other's
  // place would show.
  const auto info = RequestedInfo(static_cast<int>(words.size()), words.data(), "the usage", "the version");
  if (!info) return std::nullopt;
  return std::string(info->name) + ": " + std::string(info->text);
}

TEST(RequestedInfo, OnlyAWholeCommandLineOfOneWordAsks) {
  struct Case {
    std::vector<const char*> words;
    std::optional<std::string> answer;
  };
  // Both help spellings must give the same name; the refused cases differ from a valid line by
  // count, case or spelling.
  const Case cases[] = {
      {{"prog", "--help"}, "usage: the usage"},
      {{"prog", "-h"}, "usage: the usage"},
      {{"prog", "--version"}, "version: the version"},
      {{"prog"}, std::nullopt},
      {{"prog", "1", "-h"}, std::nullopt},
      {{"prog", "--help", "--help"}, std::nullopt},
      {{"prog", "--version", "1"}, std::nullopt},
      {{"prog", "-help"}, std::nullopt},
      {{"prog", "--HELP"}, std::nullopt},
      {{"prog", "-V"}, std::nullopt},
      {{"prog", "--help="}, std::nullopt},
      {{"prog", "dir/--help"}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    EXPECT_EQ(Asked(c.words), c.answer);
  }
}

}  // namespace
