// Finding the host of a log line: the lowest entry index whose center name
// occurs anywhere in the line as a byte sequence (an empty name occurs in
// every line), kNoHost when none does. Byte offsets in a line count from 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "annotator/host_name_lookup.h"
#include "hosttable/host_table.h"

// The definition itself: each name searched in turn. Kept as the yardstick
// for HostMatcher.
int16_t MatchHostPlain(const HostTable& table, const char* line, size_t length);

// All 100 names searched in one pass over the line: an Aho-Corasick
// automaton as a full transition table. Bytes that occur in no name share
// one class, so the table is small and stays in the cache; it is laid out
// by class, so the step from one state to the next is a single load. The
// automaton only runs from a byte that is the first byte of some name, and
// until it falls back to the root; elsewhere the line is skipped sixteen
// or eight bytes at a time. About 1 MB at most: static storage or the heap.
class HostMatcher {
 public:
  // The longest name text a centerName field can hold.
  static constexpr size_t kNameLength = sizeof(HostEntry::centerName) - 1;
  static constexpr size_t kMaxStates = kHostCount * kNameLength + 1;
  static constexpr size_t kBlockSize = 16;  // bytes skipped at once
  static constexpr size_t kMaskedLength = 128;  // a line's bit mask at most

  // A matcher not yet built matches no line.
  HostMatcher() = default;

  // Builds the automaton for the table's names; the table is not kept.
  void Build(const HostTable& table);

  // Same answer as MatchHostPlain; no allocation.
  int16_t Match(const char* line, size_t length) const;
  // The same for a line of at most kRoomLength bytes, all kRoomLength
  // bytes at `line` readable (a run's line buffer): each block of the room
  // is compared at once, without a branch, the bytes past the line aside.
  static constexpr size_t kRoomLength = 80;
  // `readable` bytes at `line` may be read, at least kRoomLength (more
  // spare the look-ups' care near the end).
  int16_t MatchInRoom(const char* line, size_t length, size_t readable = kRoomLength) const;
  // Whether MatchInRoom looks the names up whole (host_name_lookup.h)
  // rather than walking the automaton.
  bool LooksUpWholeNames() const { return lookUpSplats_ != 0; }

 private:
  using State = uint16_t;
  static constexpr State kRoot = 0;
  // Up to this many different first bytes are looked for by comparing
  // sixteen bytes with each at once; more are looked up byte by byte.
  static constexpr size_t kMostComparedFirstBytes = 8;

  size_t SkipToFirstByte(const unsigned char* bytes, size_t from, size_t length) const;
  // Runs the automaton from the byte at `i` until it is back at the root
  // or the line ends, lowering `best`; the index after the last byte read.
  size_t Walk(const unsigned char* bytes, size_t i, size_t length, int16_t& best) const;
  // A line of at most kMaskedLength bytes, few first bytes: every place
  // where a name can start is found in one pass, sixteen bytes a step.
  int16_t MatchMasked(const unsigned char* bytes, size_t length, int16_t best) const;
  int16_t MatchSkipping(const unsigned char* bytes, size_t length, int16_t best) const;
  // Walks from each place whose bit is set in `starts` (bit k: byte base + k)
  // that an earlier walk, which ended at `walked`, has not passed.
  int16_t WalkFromStarts(const unsigned char* bytes, size_t length, uint64_t starts, size_t base, size_t& walked,
                         int16_t best) const;
  // A line in the room of a table whose names are looked up whole, with
  // `count` splats.
  template <size_t count>
  int16_t LookUpInRoom(const unsigned char* bytes, size_t length, size_t readable) const;
  bool AnyOfEightStartsName(const unsigned char* eight) const {
    return firstBytes_[eight[0]] | firstBytes_[eight[1]] | firstBytes_[eight[2]] |
           firstBytes_[eight[3]] | firstBytes_[eight[4]] | firstBytes_[eight[5]] |
           firstBytes_[eight[6]] | firstBytes_[eight[7]];
  }

  // Whether a byte is the first of some name that can still win.
  bool firstBytes_[256] = {};
  // Each first byte in all sixteen bytes, if there are few enough.
  unsigned char splats_[kMostComparedFirstBytes][kBlockSize] = {};
  size_t comparedCount_ = 0;  // above kMostComparedFirstBytes: look them up
  // The splats MatchInRoom compares, 2, 4 or 8; 0 when it leaves the line
  // to Match (not built, too many first bytes, or an empty name first).
  size_t roomSplats_ = 0;
  HostNameLookup wholeNames_;
  // The same when MatchInRoom looks the names up whole, else 0.
  size_t lookUpSplats_ = 0;
  // For a line of each length in the room, the places where a name fits:
  // bit k of the first word for byte k, of the second for byte 64 + k.
  uint64_t placesInFirstWord_[kRoomLength + 1] = {};
  uint64_t placesInSecondWord_[kRoomLength + 1] = {};
  size_t longestOneWordLine_ = 0;  // the longest line whose places all fit the first

  // From a state, the trie edges that follow without a branch, up to 8:
  // when the next bytes are theirs, the automaton takes them all at once.
  struct Chain {
    uint64_t bytes;  // the first byte lowest
    uint64_t mask;   // of the bytes' length
    State end;       // never the root
    int16_t lowest;  // the lowest index of a name that ends on the way
    uint8_t length;  // 0: no chain (a branch, or a leaf, comes within 2)
  };
  void BuildChains(const void* trie, const uint8_t* byteClass, const State* number);
  Chain chains_[kMaxStates];

  // 0 until built; entries of states beyond the count are never read.
  size_t stateCount_ = 0;
  // States at which some name ends are numbered from here on, so the walk
  // tells them by one comparison; the root is never among them.
  State firstAccepting_ = 1;
  // The class of every byte times stateCount_: 0 for bytes of no name,
  // 1 and up for the others. A name holds no zero byte, so 255 classes of
  // bytes are enough.
  uint32_t classStart_[256] = {};
  // next_[classStart_[byte] + state]: the state after reading the byte,
  // failures folded in.
  State next_[kMaxStates * 256];
  // The lowest index of a name that ends at the state, directly or through
  // its failure links; the root holds the lowest empty name's index.
  int16_t lowestIndex_[kMaxStates];
};
