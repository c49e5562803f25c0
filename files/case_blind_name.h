// DOS opened a file whatever the case of its name, and copies from old
// disks often carry lower-case names ("host.dat"). A file the programs read
// is looked for under its upper-case name first, then as the one name of
// its directory that differs from it only in the case of ASCII letters.
// Bytes outside A-Z and a-z must match exactly, whatever the locale.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class NameMatch {
  Found,      // `name` is there: the upper-case name itself or its one match
  Missing,    // nothing by that name in any case
  Ambiguous,  // two or more names match and none is the upper-case one
};

struct CaseBlindName {
  NameMatch match = NameMatch::Missing;
  std::string name;                     // to open: the one found, else the upper-case name
  std::vector<std::string> candidates;  // when Ambiguous: every match, in byte order
};

// `directory` is "" for the current one, or ends in "/". Anything by the
// upper-case name (a file, a dangling link, a directory) counts as there,
// so that opening it then says why it cannot be read.
CaseBlindName FindCaseBlind(std::string_view directory, std::string_view upperName);

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b);

// `name` with each ASCII letter in the case of the letter at the same place
// in `model`, so a copy's name follows its original's: "access.tel" beside
// "access.log", "Access.Tel" beside "Access.Log".
std::string InCaseOf(std::string_view model, std::string_view name);
