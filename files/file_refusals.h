// Reasons a file is refused that the system has no errno for. They travel
// in FileResult::error as negative numbers, apart from every errno, and
// ReasonText gives the words the failure lines show.
#pragma once

#include <string>
#include <string_view>

// A FIFO, a device, a socket or a directory where a file of data belongs.
constexpr int kNotRegularFile = -1;
// The owner's write bit is clear, or the process may not write it.
constexpr int kReadOnlyFile = -2;
// Another run of the same program holds the file's lock.
constexpr int kInUseByAnotherRun = -3;
// A link whose owner is neither the process's user nor the owner of the
// file it leads to.
constexpr int kUntrustedLink = -4;
// The copy's name no longer leads to the file this run created.
constexpr int kCopyReplaced = -5;

// The reason for `error` (an errno or one of the above) in words; the
// program's name goes into the words that need it.
std::string ReasonText(int error, std::string_view program);
