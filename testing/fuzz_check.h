// For the fuzz targets: a property that fails stops the run with its name,
// and libFuzzer keeps the input that made it fail.
#pragma once

#include <cstdio>
#include <cstdlib>

inline void FuzzCheck(bool holds, const char* what) {
  if (!holds) {
    std::fputs(what, stderr);
    std::fputc('\n', stderr);
    std::abort();
  }
}
