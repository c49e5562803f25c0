// A ratemark run for unit tests: a host table made in the test, the
// matcher built from it, and a line put in the line buffer.
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include "annotator/ratemark_run.h"
#include "console/sjis.h"

struct TestHost {
  const char* name;       // UTF-8
  const char* carrier;    // UTF-8
  float nttSeconds;
  float newCarrierSeconds;
};

inline std::unique_ptr<RatemarkRun> MakeRun(std::initializer_list<TestHost> hosts, int16_t nttDay = 0,
                                            int16_t newCarrierDay = 0) {
  auto run = std::make_unique<RatemarkRun>();
  std::memset(static_cast<void*>(run.get()), 0, sizeof *run);
  // Rows the test does not give match no line.
  std::string ntt = Sjis("ＮＴＴ");
  for (HostEntry& entry : run->hostTable.entries) {
    std::strcpy(entry.centerName, "(never matched)");
    std::strcpy(entry.carrier, ntt.c_str());
  }
  int i = 0;
  for (const TestHost& host : hosts) {
    HostEntry& entry = run->hostTable.entries[i++];
    std::strcpy(entry.centerName, Sjis(host.name).c_str());
    std::strcpy(entry.carrier, Sjis(host.carrier).c_str());
    entry.nttSeconds = host.nttSeconds;
    entry.newCarrierSeconds = host.newCarrierSeconds;
  }
  run->hostTable.nttClosingDay = nttDay;
  run->hostTable.newCarrierClosingDay = newCarrierDay;
  BuildHostLookups(*run);
  return run;
}

inline void SetLine(RatemarkRun& run, const std::string& line) {
  std::memset(run.lineBuffer, 0, sizeof run.lineBuffer);
  std::memcpy(run.lineBuffer, line.data(), line.size());
  run.lineLength = line.size();
}

inline std::string Line(const RatemarkRun& run) { return {run.lineBuffer, run.lineLength}; }
