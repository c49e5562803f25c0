/*
 * Puts the error of a FileResult into words: the negative codes get fixed texts, and other numbers
 * go to strerror as an errno.
 */
#include "files/file_refusals.h"

#include <cstring>

std::string ReasonText(int error, std::string_view program) {
  switch (error) {
    case kNotRegularFile:
      return "not a regular file";
    case kReadOnlyFile:
      return "the file is read-only";
    case kInUseByAnotherRun:
      return "another " + std::string(program) + " is running there";
    case kUntrustedLink:
      return "the link's owner does not own the file it leads to";
    case kCopyReplaced:
      return "another process put a file of its own under the copy's name";
    // An error of 0 lands here too.
    default:
      return std::strerror(error);
  }
}
