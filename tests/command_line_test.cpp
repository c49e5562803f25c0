// --help, -h and --version of both programs, end to end: answered on
// standard output with exit code 0, before anything else is done, so the
// directory they run in stays as it was.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/hostset_session.h"

namespace {

// A directory where a run of either program would change something.
struct FullDir {
  TempDir dir;
  FullDir() {
    dir.Write("HOST.DAT", SessionHostDat("20", "10"));
    dir.Write("ACCESS.LOG", SessionLog::Lines(SessionLog().raw));
    dir.Write("ZQT_AUTO.IDX", SessionIndex());
  }
  std::vector<std::string> Contents() const {
    std::vector<std::string> contents;
    for (const std::string& name : dir.Names()) contents.push_back(name + ":" + dir.Read(name));
    return contents;
  }
};

// Runs the program with one argument and standard input at its end: a
// hostset that started to edit would end with exit code 1.
HostsetResult RunWithWord(const std::string& program, const TempDir& dir, const std::string& word) {
  TempDir scratch;  // standard error goes here, apart from the files under test
  const std::string errorFile = scratch.File("stderr");
  HostsetResult result;
  result.program = RunProgram(program, {word}, dir.Path(), [&] {
    const int errors = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(errors, STDERR_FILENO);
  });
  result.errors = scratch.Read("stderr");
  return result;
}

TEST(CommandLine, HelpAndVersionTouchNothing) {
  struct Case {
    std::string program;
    std::string word;
    std::vector<std::string> shown;  // what the answer must hold
  };
  const std::string ratemarkVersion = std::string("ratemark ") + PROGRAM_VERSION + "\n";
  const std::string hostsetVersion = std::string("hostset ") + PROGRAM_VERSION + "\n";
  const std::vector<std::string> ratemarkUsage = {"Usage: ratemark [1]\n", "HOST.DAT", "ACCESS.LOG",
                                                  "ACCESS.TEL", "Exit codes: "};
  const std::vector<std::string> hostsetUsage = {"Usage: hostset [DIR/]\n", "HOST.DAT", "ZQT_AUTO.IDX",
                                                 "(Insert or Ctrl-E)", "(F1 or Ctrl-G)", "(F10 or Ctrl-S)",
                                                 "Exit codes: "};
  const Case cases[] = {
      {kRatemark, "--help", ratemarkUsage}, {kRatemark, "-h", ratemarkUsage},
      {kRatemark, "--version", {ratemarkVersion}}, {kHostset, "--help", hostsetUsage},
      {kHostset, "-h", hostsetUsage}, {kHostset, "--version", {hostsetVersion}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program + " " + c.word);
    FullDir full;
    const std::vector<std::string> before = full.Contents();
    const HostsetResult result = RunWithWord(c.program, full.dir, c.word);
    EXPECT_EQ(result.program.exitCode, 0);
    EXPECT_EQ(result.errors, "");
    if (c.word == "--version") {
      EXPECT_EQ(result.program.output, c.shown[0]);
    } else {
      EXPECT_EQ(result.program.output.find(c.shown[0]), 0u) << result.program.output;
      for (const std::string& text : c.shown) EXPECT_NE(result.program.output.find(text), std::string::npos) << text;
    }
    EXPECT_EQ(full.Contents(), before);
  }
}

// A full disk or a closed pipe: the answer did not arrive, and the caller
// is told so, as for any other file.
TEST(CommandLine, AnAnswerThatCannotBeWrittenSaysWhy) {
  struct Case {
    std::string program;
    std::string word;
    std::string line;
  };
  const Case cases[] = {
      {kRatemark, "--help", "ratemark: cannot write the usage: No space left on device\n"},
      {kRatemark, "-h", "ratemark: cannot write the usage: No space left on device\n"},
      {kRatemark, "--version", "ratemark: cannot write the version: No space left on device\n"},
      {kHostset, "--help", "hostset: cannot write the usage: No space left on device\n"},
      {kHostset, "-h", "hostset: cannot write the usage: No space left on device\n"},
      {kHostset, "--version", "hostset: cannot write the version: No space left on device\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program + " " + c.word);
    FullDir full;
    const std::vector<std::string> before = full.Contents();
    TempDir scratch;
    const std::string errorFile = scratch.File("stderr");
    const ProgramResult result = RunProgram(c.program, {c.word}, full.dir.Path(), [&] {
      const int errors = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(errors, STDERR_FILENO);
      const int disk = open("/dev/full", O_WRONLY);
      dup2(disk, STDOUT_FILENO);
    });
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(scratch.Read("stderr"), c.line);
    EXPECT_EQ(full.Contents(), before);
  }
}

// A directory on ratemark's command line was likely meant as the place to
// work: the run is the one in the current directory, and the user is told.
TEST(CommandLine, RatemarkSaysADirectoryArgumentIsNotRead) {
  FullDir plain;
  ASSERT_EQ(RunProgram(kRatemark, {}, plain.dir.Path()).exitCode, 0);
  const std::string annotated = plain.dir.Read("ACCESS.LOG");
  const std::string notRead = " is not read: ratemark works on HOST.DAT and ACCESS.LOG in the current directory\n";
  struct Case {
    std::vector<std::string> arguments;
    std::string errors;
  };
  const Case cases[] = {
      {{"zqt/"}, "ratemark: zqt/" + notRead},
      {{"zqt"}, "ratemark: zqt" + notRead},
      {{"1", "zqt/"}, "ratemark: zqt/" + notRead},
      {{"zqt/", "1"}, "ratemark: zqt/" + notRead + "ratemark: 1" + notRead},
      {{"1"}, ""},          // the argument of the old command line, though a directory is named so
      {{"nowhere/"}, ""},   // names nothing
      {{"HOST.DAT"}, ""},   // names a file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    FullDir full;
    ASSERT_EQ(mkdir(full.dir.File("zqt").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(full.dir.File("1").c_str(), 0755), 0);
    full.dir.Write("zqt/ACCESS.LOG", "elsewhere\r\n");
    const ProgramResult result = RunProgram(kRatemark, c.arguments, full.dir.Path());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.errors, c.errors);
    EXPECT_EQ(full.dir.Read("ACCESS.LOG"), annotated);
    EXPECT_EQ(full.dir.Read("zqt/ACCESS.LOG"), "elsewhere\r\n");
  }
}

// The same words before the directory are a command line of the old kind:
// only the last argument counts.
TEST(CommandLine, HostsetTakesTheWordsAsArgumentsBesideOthers) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.File("zqt").c_str(), 0755), 0);
  dir.Write("zqt/ZQT_AUTO.IDX", SessionIndex());
  const HostsetResult result = RunHostset(dir, SessionBytes(), {"--help", "zqt/"});
  EXPECT_EQ(result.program.exitCode, 0) << result.errors;
  EXPECT_EQ(dir.Read("zqt/HOST.DAT"), SessionHostDat("25", "10"));
}

}  // namespace
