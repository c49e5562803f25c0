/*
 * Checks through a small helper which command lines get an answer and which leave the program to
 * run. The helper passes fixed texts, so each case needs only its words and the expected answer.
 */
#include "hosttable/program_info.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::optional<std::string_view> Asked(const std::vector<const char*>& words) {
  return RequestedInfo(static_cast<int>(words.size()), words.data(), "usage", "version");
}

TEST(RequestedInfo, OnlyAWholeCommandLineOfOneWordAsks) {
  struct Case {
    std::vector<const char*> words;
    std::optional<std::string_view> answer;
  };
  // The refused cases are near misses in count, case or spelling, which a prefix or case-blind
  // match would let through.
  const Case cases[] = {
      {{"prog", "--help"}, "usage"},
      {{"prog", "-h"}, "usage"},
      {{"prog", "--version"}, "version"},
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
    // Names the words of a failing case, which the comparison alone would not show.
    SCOPED_TRACE(testing::PrintToString(c.words));
    EXPECT_EQ(Asked(c.words), c.answer);
  }
}

}  // namespace
