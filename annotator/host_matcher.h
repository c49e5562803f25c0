// Finding the host of a log line: the lowest entry index whose center name
// occurs anywhere in the line as a byte sequence (an empty name occurs in
// every line), kNoHost when none does. Byte offsets in a line count from 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hosttable/host_table.h"

// The definition itself: each name searched in turn. Kept as the yardstick
// for HostMatcher.
int16_t MatchHostPlain(const HostTable& table, const char* line, size_t length);

// All 100 names searched in one pass over the line: an Aho-Corasick
// automaton as a full transition table. Bytes that occur in no name share
// one class, so the rows are short and the table stays in the cache. The
// automaton only runs from a byte that is the first byte of some name, and
// until it falls back to the root; elsewhere a table test per byte, eight
// bytes at a time, is all. About 1 MB at most: static storage or the heap.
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
  void ClassifyBytes(const HostTable& table);
  State& Next(State state, unsigned char byte) {
    return next_[state * classCount_ + byteClass_[byte]];
  }

  // Whether any of eight bytes is the first of a name: one test for most
  // of a line's bytes.
  bool AnyStartsName(const unsigned char* eight) const {
    return firstBytes_[eight[0]] | firstBytes_[eight[1]] | firstBytes_[eight[2]] |
           firstBytes_[eight[3]] | firstBytes_[eight[4]] | firstBytes_[eight[5]] |
           firstBytes_[eight[6]] | firstBytes_[eight[7]];
  }

  // Whether a byte is the first of some name that can still win.
  bool firstBytes_[256] = {};

  // 0 until built; rows of states beyond the count are never read.
  size_t stateCount_ = 0;
  // The class of every byte: 0 for bytes of no name, 1 and up for the
  // others. A name holds no zero byte, so 255 classes of bytes are enough.
  uint8_t byteClass_[256] = {};
  size_t classCount_ = 1;
  // next_[state * classCount_ + class]: the state after reading a byte of
  // that class, failures folded in.
  State next_[kMaxStates * 256];
  // The lowest index of a name that ends at the state, directly or through
  // its failure links; the root holds the lowest empty name's index.
  int16_t lowestIndex_[kMaxStates];
  State failure_[kMaxStates];
};
