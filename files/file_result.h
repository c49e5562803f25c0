// The outcome of a file operation: success, or the errno of the first thing
// that failed, so the caller can say why as well as what.
#pragma once

#include <cerrno>

struct [[nodiscard]] FileResult {
  int error = 0;  // an errno value; 0 is success

  bool Ok() const { return error == 0; }

  // The failure errno describes now. A call that failed without setting
  // errno still counts as a failure.
  static FileResult FromErrno() { return {errno != 0 ? errno : EIO}; }
};
