// One editing session of hostset for the end-to-end tests, in the two forms
// a test can give it: terminal bytes piped into standard input, and tmux
// key names for a real terminal. Starting from an index the test makes, it
// sets carriers and codes on several rows (keys 6, 7, A and B among them),
// types a name with INS, looks at HELP, and saves with f·10 and both
// closing days. Also what HOST.DAT must then hold, and a small log that
// ratemark prices with it. Rows count from 0.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/e2e_support.h"
#include "tests/ratemark_fixtures.h"

const std::string kHostset = HOSTSET_BINARY;
const std::string kRatemark = RATEMARK_BINARY;

struct SessionStep {
  std::string bytes;               // as the terminal sends them
  std::vector<std::string> names;  // tmux key names; empty: type `bytes` as text
};

// ZQT_AUTO.IDX with five records (fewer than the 100 rows).
inline std::string SessionIndex() {
  const char* names[] = {"PC-VAN", "NIFTY", "ASCII-NET", "MIX", ""};
  std::string index;
  for (int i = 0; i < 5; ++i) {
    index += "0" + std::to_string(i) + "-1234-5678\r\n*" + names[i] + "\r\n2400\r\n" + "ATDT\r\n";
  }
  return index;
}

inline std::vector<SessionStep> SessionSteps() {
  return {
      {"1", {"1"}}, {"6", {"6"}}, {"\x1b[B", {"Down"}},             // row 0: NTT, far band "16"
      {"2", {"2"}}, {"7", {"7"}}, {"\x1b[B", {"Down"}},             // row 1: new carrier "17"
      {"1", {"1"}}, {"a", {"a"}}, {"\x1b[6~", {"PageDown"}},        // row 2: local 3600 plan "3601"
      {"1", {"1"}}, {"B", {"B"}}, {"\x1b[B", {"Down"}},             // row 3: 3600 plan "3600"
      {"\x1b[2~", {"IC"}}, {"テスト局", {}}, {"\r", {"Enter"}},       // row 4: a typed name
      {"2", {"2"}}, {"4", {"4"}},                                   // ... the new carrier "24"
      {"\x1bOP", {"F1"}}, {"x", {"x"}},                             // HELP and back
      {"\x1b[A\x1b[A\x1b[A\x1b[A\x1b[A", {"Up", "Up", "Up", "Up", "Up"}},  // to row 99
      {"1", {"1"}}, {"\x1b[D", {"Left"}}, {"\x1b[C", {"Right"}}, {"3", {"3"}},  // row 99: "36"
      {"\x1b[21~", {"F10"}}, {"2", {"2"}}, {"10", {}}, {"\r", {"Enter"}},       // save: 25th, 10th
  };
}

inline std::string SessionBytes() {
  std::string bytes;
  for (const SessionStep& step : SessionSteps()) bytes += step.bytes;
  return bytes;
}

// HOST.DAT as the session leaves it, with these closing days.
inline std::string SessionHostDat(const std::string& nttDay, const std::string& newCarrierDay) {
  std::vector<HostRow> rows = {
      {"PC-VAN", "16", "ＮＴＴ", ""},
      {"NIFTY", "", "新電電", "17"},
      {"ASCII-NET", "3601", "ＮＴＴ", ""},
      {"MIX", "3600", "ＮＴＴ", ""},
      {"テスト局", "", "新電電", "24"},
  };
  rows.resize(100, HostRow{"", "", "ＮＴＴ", ""});
  rows[99].nttSeconds = "36";
  return HostDat(rows, nttDay, newCarrierDay);
}

inline std::string RowLines(const std::string& hostDat) {
  size_t end = 0;
  for (int line = 0; line < 400; ++line) end = hostDat.find("\r\n", end) + 2;
  return hostDat.substr(0, end);
}

// A log of calls to the session's hosts on Tuesday 23 July 1996, and what
// ratemark makes of it.
struct SessionLog {
  std::vector<std::string> raw = {
      Raw68("PC-VAN", "96/07/23 14:00:00", "00:00:34"),     // 16.5 s by day: 30 yen
      Raw68("NIFTY", "96/07/23 23:30:00", "00:01:00"),      // 26 s at night: 30 yen
      Raw68("ASCII-NET", "96/07/23 01:10:00", "01:00:00"),  // flat rate at night
      Raw68("ASCII-NET", "96/07/23 20:00:00", "00:05:00"),  // 180 s in the evening: 20 yen
      Raw68("MIX", "96/07/23 14:00:00", "00:01:40"),        // 90 s by day: 20 yen
      Raw68("テスト局", "96/07/23 20:00:00", "00:00:50"),   // 36 s in the evening: 20 yen
  };
  std::vector<std::string> annotated = {
      Normal("PC-VAN", "96/07/23 14:00:00", "00:00:34") + ChargeField(30),
      Normal("NIFTY", "96/07/23 23:30:00", "00:01:00") + ChargeField(30),
      Normal("ASCII-NET", "96/07/23 01:10:00", "01:00:00") + Sj(" ﾃﾚﾎ360A") + "\\",
      Normal("ASCII-NET", "96/07/23 20:00:00", "00:05:00") + ChargeField(20),
      Normal("MIX", "96/07/23 14:00:00", "00:01:40") + ChargeField(20),
      Normal("テスト局", "96/07/23 20:00:00", "00:00:50") + ChargeField(20),
  };
  static std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
  }
};

// What ratemark leaves as ACCESS.LOG beside the HOST.DAT in `dir`.
inline std::string PricedBy(const TempDir& dir) {
  SessionLog log;
  dir.Write("ACCESS.LOG", SessionLog::Lines(log.raw));
  const ProgramResult priced = RunProgram(kRatemark, {}, dir.Path());
  return priced.exitCode == 0 ? dir.Read("ACCESS.LOG") : "ratemark failed: " + priced.output;
}

// The closing message as the final screen shows it off a terminal.
inline const std::string kClosingScreen =
    "\n\n\n\n              ＨＯＳＴ．ＤＡＴをＳＡＶＥしました。\n\n\n\n\n"
    "              ACCESS.LOG が存在するディレクトリーに\n"
    "              今 作成した HOST.DAT を入れ\n"
    "              その同じディレクトリー内で\n"
    "              RATEMARK.EXE を実行して下さい。\n";

struct HostsetResult {
  ProgramResult program;
  std::string errors;  // standard error
};

// Runs hostset in `dir` with `keys` piped into its standard input and its
// standard output a pipe: no terminal on either side.
inline HostsetResult RunHostset(const TempDir& dir, const std::string& keys,
                                const std::vector<std::string>& args = {}) {
  TempDir scratch;  // standard error goes here, apart from the files under test
  int input[2];
  if (pipe(input) != 0) return {};
  // Small enough for the pipe's buffer: written whole before the start.
  if (write(input[1], keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) return {};
  close(input[1]);
  const std::string errorFile = scratch.File("stderr");
  HostsetResult result;
  result.program = RunProgram(kHostset, args, dir.Path(), [&] {
    dup2(input[0], STDIN_FILENO);
    close(input[0]);
    const int errors = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(errors, STDERR_FILENO);
  });
  close(input[0]);
  result.errors = scratch.Read("stderr");
  return result;
}
