// Finding the host of a log line: the lowest entry index whose center name
// occurs anywhere in the line as a byte sequence (an empty name occurs in
// every line), kNoHost when none does. Byte offsets in a line count from 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host_table.h"

// The definition itself: each name searched in turn. Kept as the yardstick
// for HostMatcher.
int16_t MatchHostPlain(const HostTable& table, const char* line, size_t length);

// All 100 names searched in one pass over the line: an Aho-Corasick
// automaton as a full transition table over bytes. About 1 MB, so keep it
// in static storage or on the heap rather than on a small stack.
class HostMatcher {
 public:
  // The longest name text a centerName field can hold.
  static constexpr size_t kNameLength = sizeof(HostEntry::centerName) - 1;
  static constexpr size_t kMaxStates = kHostCount * kNameLength + 1;

  // A matcher not yet built matches no line.
  HostMatcher() = default;

  // Builds the automaton for the table's names; the table is not kept.
  void Build(const HostTable& table);

  // Same answer as MatchHostPlain; no allocation.
  int16_t Match(const char* line, size_t length) const;

 private:
  using State = uint16_t;
  static constexpr State kRoot = 0;

  void Clear();
  void AddName(const char* name, size_t length, int16_t index);
  void LinkFailures();

  // 0 until built; rows of states beyond the count are never read.
  size_t stateCount_ = 0;
  // next_[state][byte]: the state after reading that byte, failures folded in.
  State next_[kMaxStates][256];
  // The lowest index of a name that ends at the state, directly or through
  // its failure links; the root holds the lowest empty name's index.
  int16_t lowestIndex_[kMaxStates];
  State failure_[kMaxStates];
};
