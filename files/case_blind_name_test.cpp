/*
 * Checks the case-blind lookup against real files in a scratch directory, and the copying of case
 * on strings alone. Each row of the lookup table empties the directory, lays out its own names and
 * compares the whole answer: the kind of match, the name to open and the candidates. Two further
 * tests take a directory and a dangling link as entries, then the current directory and a missing
 * one.
 */
#include "files/case_blind_name.h"
#include "testing/test_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

class CaseBlindNameTest : public ::testing::Test {
 protected:
  void Make(const std::vector<std::string>& names) {
    // The star stands outside the quotes, so the shell expands it. Names left from an earlier row
    // could turn a single match into an ambiguous one.
    ASSERT_EQ(std::system(("rm -rf '" + dir_ + "'* ").c_str()), 0);
    for (const std::string& name : names) std::ofstream(dir_ + name) << "x";
  }
  TestDirectory scratch_{"case_blind_name_test"};
  // Built from scratch_, so it must be declared after it.
  std::string dir_ = scratch_.Path() + "/";
};

TEST_F(CaseBlindNameTest, TheUpperCaseNameFirstThenTheOneMatch) {
  struct Case {
    const char* what;
    std::vector<std::string> files;
    NameMatch match;
    std::string name;
    std::vector<std::string> candidates;
  };
  // The byte literal is split before DAT because the hex escape would take D and A as further
  // digits. In the ambiguous row Host.Dat comes first, since H (0x48) sorts before h (0x68).
  const Case cases[] = {
      {"upper case", {"HOST.DAT"}, NameMatch::Found, "HOST.DAT", {}},
      {"lower case", {"host.dat"}, NameMatch::Found, "host.dat", {}},
      {"mixed case", {"Host.Dat"}, NameMatch::Found, "Host.Dat", {}},
      {"upper case beside others", {"HOST.DAT", "host.dat", "Host.dat"}, NameMatch::Found, "HOST.DAT", {}},
      {"nothing", {"ACCESS.LOG"}, NameMatch::Missing, "HOST.DAT", {}},
      {"longer names do not match", {"host.dat.tmp", "xhost.dat"}, NameMatch::Missing, "HOST.DAT", {}},
      {"only ASCII letters fold", {"HOST\xEF\xBC\x8E" "DAT", "host_dat"}, NameMatch::Missing, "HOST.DAT", {}},
      {"two candidates", {"host.dat", "Host.Dat", "other"}, NameMatch::Ambiguous, "HOST.DAT",
       {"Host.Dat", "host.dat"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(c.files);
    const CaseBlindName found = FindCaseBlind(dir_, "HOST.DAT");
    EXPECT_EQ(found.match, c.match);
    EXPECT_EQ(found.name, c.name);
    EXPECT_EQ(found.candidates, c.candidates);
  }
}

TEST_F(CaseBlindNameTest, SomethingThatIsNoFileStillCounts) {
  ASSERT_EQ(mkdir((dir_ + "host.dat").c_str(), 0755), 0);
  EXPECT_EQ(FindCaseBlind(dir_, "HOST.DAT").name, "host.dat");
  // A lookup that followed the link would find nothing there and settle for access.log.
  ASSERT_EQ(symlink("nowhere", (dir_ + "ACCESS.LOG").c_str()), 0);
  std::ofstream(dir_ + "access.log") << "x";
  EXPECT_EQ(FindCaseBlind(dir_, "ACCESS.LOG").name, "ACCESS.LOG");  // the dangling link is there
}

TEST_F(CaseBlindNameTest, TheCurrentAndAMissingDirectory) {
  Make({"zqt_auto.idx"});
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  const CaseBlindName here = FindCaseBlind("", "ZQT_AUTO.IDX");
  // Back before the checks, so that a failed one does not leave later tests in the scratch
  // directory.
  ASSERT_EQ(chdir(old), 0);
  EXPECT_EQ(here.name, "zqt_auto.idx");
  EXPECT_EQ(FindCaseBlind(dir_ + "nowhere/", "ZQT_AUTO.IDX").match, NameMatch::Missing);
}

TEST(CaseBlindNames, ACopyTakesItsOriginalsCase) {
  const struct {
    const char* model;
    const char* expected;
  } cases[] = {
      {"ACCESS.LOG", "ACCESS.TEL"},
      {"access.log", "access.tel"},
      {"Access.Log", "Access.Tel"},
      {"aCCESS.lOG", "aCCESS.tEL"},
  };
  for (const auto& c : cases) EXPECT_EQ(InCaseOf(c.model, "ACCESS.TEL"), c.expected) << c.model;
}

}  // namespace
