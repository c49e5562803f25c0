/*
 * Runs ratemark and hostset through RunInMemory on the example directory and checks the screen,
 * the exit code and the number of keys taken. Each test fills a RunRequest, runs it and reads
 * single rows of the resulting screen as text. Several also compare the original files before and
 * after, since a run may change only its copy. The last test builds its own directories and points
 * TMPDIR at one of them to see that the copy is gone.
 */
#include "tools/program_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "console/screen_text.h"
#include "console/sjis.h"

namespace {

namespace fs = std::filesystem;

const std::string kExamples = std::string(TOOLS_DIRECTORY) + "/../examples";

// Read in binary so that the comparison is byte for byte; a file that cannot be opened gives an
// empty string.
std::string Contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// Rows count from 1, as on the screen: for row 4 getline runs four times and the fourth line is
// returned. The loop body is empty because the condition does the reading.
std::string Row(const ScreenModel& screen, int row) {
  std::istringstream text(ScreenText(screen));
  std::string line;
  for (int i = 1; i <= row && std::getline(text, line); ++i) {
  }
  return line;
}

// A script that does not parse marks the test as failed but does not stop it.
KeyScript Keys(const char* script) {
  KeyScript keys;
  std::string error;
  EXPECT_TRUE(ParseKeyScript(script, keys, error)) << error;
  return keys;
}

TEST(RunInMemory, RatemarkPricesACopyAndShowsTheFixedDaysCalls) {
  const std::string logBefore = Contents(kExamples + "/ACCESS.LOG");
  RunRequest request;
  request.program = Program::Ratemark;
  request.directory = kExamples;
  request.todayFixed = true;
  request.today = {1996, 8, 21};
  RunResult result;
  std::string error;
  ASSERT_TRUE(RunInMemory(request, result, error)) << error;
  // Holds only if ratemark returned by itself; had it waited for a key at the stopping point, the
  // hook would have thrown and ended would be false.
  EXPECT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(Row(result.screen, 1), "PC-VAN                96/08/21 08:30:00    2400bps 00:40:00     270¥");
  EXPECT_EQ(Contents(kExamples + "/ACCESS.LOG"), logBefore);
  // Whatever the run creates has to stay in the copy.
  EXPECT_FALSE(fs::exists(kExamples + "/ACCESS.TEL"));

  request.today = {1996, 8, 22};  // no call that day: the last call's date shows
  ASSERT_TRUE(RunInMemory(request, result, error)) << error;
  EXPECT_EQ(Row(result.screen, 1), "1996年 8月21日");
}

TEST(RunInMemory, HostsetStopsWhereItWaitsForTheKeyAfterTheOneAsked) {
  RunRequest request;
  request.program = Program::Hostset;
  request.directory = kExamples;
  request.keys = Keys("<DOWN><DOWN>");
  struct Case {
    int afterKey;
    const char* rowShown;
  };
  // With 0 the run stops before the first key, so the entry shown at the start is still there; 1
  // stops after one <DOWN>, and -1 stands for the whole script, here two keys.
  for (const Case& c : {Case{0, " 0   PC-VAN"}, Case{1, " 1   NIFTY-Serve"}, Case{-1, " 2   ASCII-NET"}}) {
    request.afterKey = c.afterKey;
    RunResult result;
    std::string error;
    ASSERT_TRUE(RunInMemory(request, result, error)) << error;
    EXPECT_FALSE(result.ended);
    EXPECT_EQ(result.keysTaken, c.afterKey < 0 ? 2 : c.afterKey);
    // Compares only the start of the row, up to the length of the expected text.
    EXPECT_EQ(Row(result.screen, 4).substr(0, std::string(c.rowShown).size()), c.rowShown) << c.afterKey;
  }
}

TEST(RunInMemory, RefusesAKeyBeyondTheScriptAndADirectoryThatIsNone) {
  RunRequest request;
  request.program = Program::Hostset;
  request.directory = kExamples;
  request.keys = Keys("<DOWN>");
  // One more than the script holds. The key count is checked before the directory, so nothing is
  // copied for this request.
  request.afterKey = 2;
  RunResult result;
  std::string error;
  EXPECT_FALSE(RunInMemory(request, result, error));
  EXPECT_EQ(error, "the key script has only 1 keys");
  // Passes the key check, so that the refusal now comes from the directory.
  request.afterKey = -1;
  request.directory = "/nonexistent";
  EXPECT_FALSE(RunInMemory(request, result, error));
  EXPECT_EQ(error, "/nonexistent: not a directory");
}

TEST(RunInMemory, HostsetSavesIntoTheCopyAndEndsWithItsClosingMessage) {
  const std::string tableBefore = Contents(kExamples + "/HOST.DAT");
  RunRequest request;
  request.program = Program::Hostset;
  request.directory = kExamples;
  // Seven keys: <DOWN>, <INS>, X, <RETURN>, <F10>, 1 and <RETURN>. The run would be stopped on
  // waiting for an eighth; hostset returns before that, so ended is true and keysTaken is 7.
  request.keys = Keys("<DOWN><INS>X<RETURN><F10>1<RETURN>");
  RunResult result;
  std::string error;
  ASSERT_TRUE(RunInMemory(request, result, error)) << error;
  EXPECT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.keysTaken, 7);
  EXPECT_EQ(Row(result.screen, 5), "              ＨＯＳＴ．ＤＡＴをＳＡＶＥしました。");
  // The save reported on the screen went to the copy, so the example table still has its old
  // bytes.
  EXPECT_EQ(Contents(kExamples + "/HOST.DAT"), tableBefore);
}

// The copy is made in TMPDIR and gone after the run, whatever its end.
TEST(RunInMemory, ARefusedRunEndsWithItsExitCodeAndLeavesNoCopy) {
  const fs::path work = fs::path(::testing::TempDir()) / ("program_run_test_" + std::to_string(getpid()));
  // Two tables that differ only in case: hostset guesses neither.
  fs::create_directories(work / "original");
  std::ofstream(work / "original" / "Host.Dat") << "one";
  std::ofstream(work / "original" / "host.dat") << "other";
  fs::create_directories(work / "copies");
  const char* tmpdir = std::getenv("TMPDIR");
  // The value is copied because setenv may invalidate the pointer from getenv; afterwards the
  // pointer serves only to tell an unset variable from an empty one.
  const std::string savedTmpdir = tmpdir != nullptr ? tmpdir : "";
  // temp_directory_path looks at TMPDIR, so the run's copy is made inside this otherwise empty
  // directory.
  setenv("TMPDIR", (work / "copies").c_str(), 1);
  RunRequest request;
  request.program = Program::Hostset;
  request.directory = (work / "original").string();
  RunResult result;
  std::string error;
  // The result is kept and asserted only after TMPDIR is restored; a failing ASSERT here would
  // leave the variable changed for later tests.
  const bool ran = RunInMemory(request, result, error);
  if (tmpdir != nullptr) {
    setenv("TMPDIR", savedTmpdir.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  ASSERT_TRUE(ran) << error;
  // A refusal by the program is still a completed run: RunInMemory returns true and the refusal
  // shows in exitCode.
  EXPECT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_TRUE(fs::is_empty(work / "copies"));
  EXPECT_TRUE(fs::is_regular_file(work / "original" / "Host.Dat"));
  fs::remove_all(work);
}

}  // namespace
