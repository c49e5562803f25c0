// ratemark end to end: what it does with the files of the directory it runs
// in, whatever they hold, and how it fails.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "tests/ratemark_fixtures.h"

namespace {

// Runs the built program in a temporary directory filled beforehand, then judges it from outside
// by its exit code, its output and the files it leaves. Two outcomes are told apart throughout: a
// finished run exits 0 with ACCESS.LOG rewritten, while a run that fails or is stopped exits
// nonzero and must leave ACCESS.LOG as it was. ACCESS.TEL is the copy made on the way, so a
// finished run may not leave one behind. The tests share only constants and helpers, so their
// order does not matter.
const std::string kRatemark = RATEMARK_BINARY;

// A table whose names occur in none of the lines below: every line is only
// cut to 59 bytes and given the nine blanks.
std::string UnmatchedHostDat() {
  // HostDat fills the other 99 rows with empty names. Those rows add no charge either, which is
  // why the expected text is the line plus kNoCharge.
  return HostDat({{"NOWHERE-NET", "180", "ＮＴＴ", ""}}, "20", "");
}

// HOST.DAT is checked first: with both files missing, only its message appears, and ACCESS.LOG is
// named only once HOST.DAT is there.
TEST(RatemarkFiles, MissingFilesEndWithTheirMessageAndTouchNothing) {
  struct Case { bool hostDat, accessLog; const char* message; };
  const Case cases[] = {
      {false, false, "\n\n\nＨＯＳＴ．ＤＡＴが読み込めません！\n"},
      {false, true, "\n\n\nＨＯＳＴ．ＤＡＴが読み込めません！\n"},
      {true, false, "\n\n\nＡＣＣＥＳＳ．ＬＯＧが読み込めません！\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    if (c.hostDat) dir.Write("HOST.DAT", UnmatchedHostDat());
    if (c.accessLog) dir.Write("ACCESS.LOG", "line\r\n");
    // Comparing the whole directory listing catches a stray ACCESS.TEL as well as a missing file
    // created empty.
    auto before = dir.Names();
    ProgramResult result = RunProgram(kRatemark, {}, dir.Path());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, c.message);
    EXPECT_EQ(dir.Names(), before);
    if (c.accessLog) {
      EXPECT_EQ(dir.Read("ACCESS.LOG"), "line\r\n");
    }
  }
}

TEST(RatemarkFiles, AnEmptyLogStaysEmpty) {
  TempDir dir;
  dir.Write("HOST.DAT", UnmatchedHostDat());
  dir.Write("ACCESS.LOG", "");
  ProgramResult result = RunProgram(kRatemark, {}, dir.Path());
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(dir.Read("ACCESS.LOG"), "");
  EXPECT_FALSE(dir.Exists("ACCESS.TEL"));
  // With no calls there are no month rows, only the footer. Ten blanks and the "0" make the same
  // 11-column total that the pricing tests expect.
  EXPECT_EQ(result.output, "\n" + std::string(49, ' ') + std::string(27, '=') + "\n" +
                               std::string(53, ' ') + "合計　￥" + std::string(10, ' ') + "0 円\n");
}

// What the log holds after a run, for logs of every shape the reader must
// carry over: line ends, Ctrl-Z, an empty line and what follows it, lines
// longer than 79 bytes.
TEST(RatemarkFiles, EveryByteOfTheLogIsKept) {
  const std::string cut = std::string(59, 'c');
  // These lengths sit on both sides of the limit, where the line end takes up room too: 78 bytes
  // with a line end are a line and get cut to 59, 79 bytes with one are carried over whole, and 79
  // bytes without one are a line again.
  const std::string x78(78, 'x'), x79(79, 'y'), long100(100, 'L');
  // The log and the expected text are std::string because one case holds a zero byte. That case
  // passes its length, since a bare literal would end at the zero.
  struct Case { const char* what; std::string log; std::string expected; };
  // When adding cases, remember that \x1A swallows any hex digits after it, so the text that
  // follows must start with another character or be a separate literal.
  const Case cases[] = {
      {"CR LF line", "abc\r\n", "abc" + kNoCharge + "\r\n"},
      {"lone LF", "abc\n", "abc" + kNoCharge + "\r\n"},
      {"lone CR is a byte", "a\rb\r\n", "a\rb" + kNoCharge + "\r\n"},
      {"no line end at the end", "abc", "abc" + kNoCharge + "\r\n"},
      {"final Ctrl-Z dropped", "abc\r\n\x1A", "abc" + kNoCharge + "\r\n"},
      {"line before Ctrl-Z", "abc\x1A", "abc" + kNoCharge + "\r\n"},
      {"Ctrl-Z and what follows kept", "abc\r\n\x1Axyz\x1A", "abc" + kNoCharge + "\r\n\x1Axyz\x1A"},
      {"empty line and the rest kept", "abc\r\n\r\nrest\nmore\r\n",
       "abc" + kNoCharge + "\r\n\r\nrest\nmore\r\n"},
      {"rest after empty line stops before a final Ctrl-Z", "abc\n\ntail\x1Amore\x1A",
       "abc" + kNoCharge + "\r\n\ntail\x1Amore"},
      {"empty first line", "\r\nabc\r\n", "\r\nabc\r\n"},
      {"100-byte line kept whole", long100 + "\r\nabc\r\n",
       long100 + "\r\nabc" + kNoCharge + "\r\n"},
      {"100-byte line with a lone LF and no end", "abc\n" + long100,
       "abc" + kNoCharge + "\r\n" + long100 + "\r\n"},
      {"79 bytes and a line end are too long", x79 + "\r\n", x79 + "\r\n"},
      {"78 bytes and a line end are a line", x78 + "\r\n", x78.substr(0, 59) + kNoCharge + "\r\n"},
      {"79 bytes at the very end are a line", x79, x79.substr(0, 59) + kNoCharge + "\r\n"},
      {"79 bytes before a Ctrl-Z are a line", x79 + "\x1A", x79.substr(0, 59) + kNoCharge + "\r\n"},
      {"long line before a Ctrl-Z", long100 + "\x1Az", long100 + "\r\n\x1Az"},
      {"zero bytes are data", std::string("a\0b\r\n", 5), std::string("a\0b", 3) + kNoCharge + "\r\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("HOST.DAT", UnmatchedHostDat());
    dir.Write("ACCESS.LOG", c.log);
    ProgramResult result = RunProgram(kRatemark, {}, dir.Path());
    // EXPECT rather than ASSERT lets the remaining cases run, and c.what names the one that
    // failed.
    EXPECT_EQ(result.exitCode, 0) << c.what;
    EXPECT_EQ(dir.Read("ACCESS.LOG"), c.expected) << c.what;
    EXPECT_FALSE(dir.Exists("ACCESS.TEL")) << c.what;
  }
}

TEST(RatemarkFiles, ASecondRunChangesNoByte) {
  std::string call = Raw68("NOWHERE-NET", "96/07/22 14:00:00", "00:05:00");
  // The third copy of the call comes after the empty line, so it belongs to the rest that is
  // carried over byte for byte and must stay raw and unpriced.
  std::string log = call + "\r\n" + std::string(100, 'L') + "\n" + call + "\r\n\r\nrest\x1A" + call;
  TempDir dir;
  dir.Write("HOST.DAT", HostDat({{"NOWHERE-NET", "180", "ＮＴＴ", ""}}, "20", ""));
  dir.Write("ACCESS.LOG", log);
  ProgramResult first = RunProgram(kRatemark, {}, dir.Path());
  std::string once = dir.Read("ACCESS.LOG");
  // 300 seconds at 180 seconds a unit make two started units of 10 yen, hence 20.
  std::string priced = Normal("NOWHERE-NET", "96/07/22 14:00:00", "00:05:00") + ChargeField(20);
  EXPECT_EQ(once, priced + "\r\n" + std::string(100, 'L') + "\r\n" + priced + "\r\n\r\nrest\x1A" + call);
  ProgramResult second = RunProgram(kRatemark, {}, dir.Path());
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_EQ(dir.Read("ACCESS.LOG"), once);
  // Equal output means that lines already priced count in the summary just as they did when first
  // priced.
  EXPECT_EQ(second.output, first.output);
}

TEST(RatemarkFiles, ALongLogWithLongLinesCrossesReadBuffers) {
  std::string log, expected;
  for (int i = 0; i < 3000; ++i) {
    std::string line = "call " + std::to_string(i);
    log += line + "\r\n";
    expected += line + kNoCharge + "\r\n";
    // True for i = 7, 507, 1007 and so on up to 2507: six long lines, each of a different length,
    // so that they do not all meet buffer edges at the same place.
    if (i % 500 == 7) {
      std::string longLine(70000 + i, 'q');  // longer than a read buffer
      // No LF follows this CR, so it is a byte of the line and must come out unchanged.
      longLine[65535] = '\r';
      log += longLine + "\r\n";
      expected += longLine + "\r\n";
    }
  }
  // A Ctrl-Z far past the first read buffer still ends the text.
  log += "last\x1A" + std::string(70000, 'z') + "\r\n";
  // "last" gains blanks and a line end of its own before the Ctrl-Z. The Ctrl-Z stays because it
  // is not the final byte, and what follows it is copied as it is.
  expected += "last" + kNoCharge + "\r\n\x1A" + std::string(70000, 'z') + "\r\n";
  TempDir dir;
  dir.Write("HOST.DAT", UnmatchedHostDat());
  dir.Write("ACCESS.LOG", log);
  ASSERT_EQ(RunProgram(kRatemark, {}, dir.Path()).exitCode, 0);
  EXPECT_EQ(dir.Read("ACCESS.LOG"), expected);
}

TEST(RatemarkFiles, AFailingDiskKeepsTheLog) {
  std::string log;
  // This makes about 89,000 bytes, far over the 20,000-byte limit below, so the copy breaks off
  // partway.
  for (int i = 0; i < 5000; ++i) log += "call number " + std::to_string(i) + "\r\n";
  TempDir dir;
  dir.Write("HOST.DAT", UnmatchedHostDat());
  dir.Write("ACCESS.LOG", log);
  ProgramResult result = RunProgram(kRatemark, {}, dir.Path(), [] {
    // By default SIGXFSZ kills a process that writes past the limit. Ignored, a setting that
    // survives exec, it lets the write fail with an error the program can report.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {20000, 20000};
    setrlimit(RLIMIT_FSIZE, &limit);
  });
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_FALSE(result.killed);
  EXPECT_EQ(dir.Read("ACCESS.LOG"), log);
  EXPECT_FALSE(dir.Exists("ACCESS.TEL"));
  EXPECT_NE(result.output.find("ＡＣＣＥＳＳ．ＴＥＬが書き込めません！"), std::string::npos);
  EXPECT_EQ(result.output.find("合計"), std::string::npos) << "no summary after a failed copy";
}

TEST(RatemarkFiles, AnUncreatableCopyKeepsTheLog) {
  TempDir dir;
  dir.Write("HOST.DAT", UnmatchedHostDat());
  dir.Write("ACCESS.LOG", "abc\r\n");
  // A directory of that name can be neither removed nor replaced.
  ASSERT_EQ(mkdir(dir.File("ACCESS.TEL").c_str(), 0755), 0);
  // A file inside keeps even rmdir from removing the directory, and reading it back shows that
  // nothing was deleted.
  dir.Write("ACCESS.TEL/inside", "x");
  ProgramResult result = RunProgram(kRatemark, {}, dir.Path());
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.output, "\n\n\nＡＣＣＥＳＳ．ＴＥＬが書き込めません！\n");
  EXPECT_EQ(dir.Read("ACCESS.LOG"), "abc\r\n");
  EXPECT_EQ(dir.Read("ACCESS.TEL/inside"), "x");
}

// An immutable log can be read but not replaced: it is read-only, refused
// before the copy is made, and the old log stays.
TEST(RatemarkFiles, AnImmutableLogIsReadOnly) {
  TempDir dir;
  dir.Write("HOST.DAT", UnmatchedHostDat());
  dir.Write("ACCESS.LOG", "abc\r\n");
  // Setting the flag needs privileges and a file system that supports it, so the test is skipped
  // where chattr fails.
  if (std::system(("chattr +i '" + dir.File("ACCESS.LOG") + "' 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "chattr +i is not available here";
  ProgramResult result = RunProgram(kRatemark, {}, dir.Path());
  // The flag must be cleared before anything can return from the test, because an immutable file
  // cannot be deleted with its directory.
  std::system(("chattr -i '" + dir.File("ACCESS.LOG") + "'").c_str());
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(dir.Read("ACCESS.LOG"), "abc\r\n");
  EXPECT_FALSE(dir.Exists("ACCESS.TEL"));
  EXPECT_EQ(result.output, "\n\n\nＡＣＣＥＳＳ．ＴＥＬが書き込めません！\n");
  EXPECT_EQ(result.errors, "ratemark: cannot replace ACCESS.LOG in " + dir.Resolved() + ": the file is read-only\n");
}

TEST(RatemarkFiles, ALeftoverCopyIsReplacedNotFollowed) {
  TempDir dir;
  dir.Write("HOST.DAT", UnmatchedHostDat());
  dir.Write("ACCESS.LOG", "abc\r\n");
  dir.Write("precious", "keep me");
  // Opening ACCESS.TEL for writing through this link would overwrite "precious", so the link
  // itself has to go first.
  ASSERT_EQ(symlink(dir.File("precious").c_str(), dir.File("ACCESS.TEL").c_str()), 0);
  EXPECT_EQ(RunProgram(kRatemark, {}, dir.Path()).exitCode, 0);
  EXPECT_EQ(dir.Read("precious"), "keep me");
  EXPECT_EQ(dir.Read("ACCESS.LOG"), "abc" + kNoCharge + "\r\n");
  EXPECT_FALSE(dir.Exists("ACCESS.TEL"));
}

TEST(RatemarkFiles, AReadErrorIsNotTheEndOfTheLog) {
  TempDir dir;
  dir.Write("HOST.DAT", UnmatchedHostDat());
  ASSERT_EQ(mkdir(dir.File("ACCESS.LOG").c_str(), 0755), 0);  // no regular file: not read at all
  ProgramResult result = RunProgram(kRatemark, {}, dir.Path());
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.output.find("ＡＣＣＥＳＳ．ＬＯＧが読み込めません！"), std::string::npos);
  EXPECT_FALSE(dir.Exists("ACCESS.TEL"));
  struct stat st;
  // Still being a directory shows that it was not taken for an empty log and replaced by an empty
  // result.
  ASSERT_EQ(stat(dir.File("ACCESS.LOG").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}

// Each of the three stop signals ends a run in its middle: the log is kept
// as it was, the copy removed, no summary shown.
TEST(RatemarkFiles, ASignalEndsTheRunAndKeepsTheLog) {
  const std::string log = LongLog();
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    TempDir dir;
    dir.Write("HOST.DAT", UnmatchedHostDat());
    dir.Write("ACCESS.LOG", log);
    int outputFd = -1;
    StartGate gate;
    pid_t child = StartGatedProgram(kRatemark, {}, dir.Path(), outputFd, gate);
    ASSERT_TRUE(StopMidRun(child, gate, dir));
    // The signal is sent while the child is stopped and stays pending until SIGCONT resumes it, so
    // the run cannot finish first.
    kill(child, sig);
    kill(child, SIGCONT);
    ProgramResult result = FinishProgram(child, outputFd);
    EXPECT_FALSE(result.killed);
    // The program has to catch the signal and exit by itself, with 130 for SIGINT, 143 for SIGTERM
    // and 129 for SIGHUP. Dying from the signal would set killed instead.
    EXPECT_EQ(result.exitCode, 128 + sig);
    EXPECT_FALSE(dir.Exists("ACCESS.TEL"));
    // A plain comparison keeps a failure from printing both long logs.
    EXPECT_TRUE(dir.Read("ACCESS.LOG") == log);
    EXPECT_EQ(result.output.find("合計"), std::string::npos) << "no summary";
  }
}

}  // namespace
