// The host of a line found by looking each name that can start at a place
// up whole in a small hash table, instead of walking an automaton from
// there: for tables whose names are short and whose first bytes begin
// names of few lengths (as real host tables are), a place then costs one
// probe for each such length. The answer is the plain search's: every
// place a name can start is looked at, and the lowest index found wins.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hosttable/host_table.h"

class HostNameLookup {
 public:
  // Names up to this long are keyed by two words that hold all their bytes.
  static constexpr size_t kLongestName = 16;
  // A first byte that begins names of more lengths than this is left to the
  // automaton.
  static constexpr int kMostLengthsAByte = 4;
  static constexpr size_t kRoomLength = 80;

  // False when the table does not suit (a name too long, too many lengths
  // for a first byte, a big-endian machine): then Usable() is false. Only
  // the names before the first empty one are taken, as only they can win.
  void Build(const HostTable& table);
  bool Usable() const { return usable_; }

  // The lowest of `best` and the index of every name found at a place whose
  // bit is set in `starts` (bit k of word w: byte 64 w + k). The line is
  // `length` long, and `readable` bytes at `bytes` may be read, at least
  // kRoomLength.
  int16_t MatchAtStarts(const unsigned char* bytes, size_t length, size_t readable, const uint64_t (&starts)[2],
                        int16_t best) const;

 private:
  // A name's bytes, zero-padded to sixteen.
  struct Key {
    uint64_t low;  // 0 in no name: a name's first byte is never 0
    uint64_t high;
  };
  struct Slot {
    Key key;        // low 0: an empty slot
    int16_t index;  // the lowest entry of this name
  };
  static constexpr size_t kSlots = 256;  // a power of two, over twice the names

  static Key KeyAt(const unsigned char* bytes, size_t at, size_t count, size_t readable);
  static size_t SlotOf(Key key);
  void Insert(Key key, int16_t index);
  int16_t Find(Key key) const;
  int16_t MatchAt(const unsigned char* bytes, size_t at, size_t length, size_t readable, int16_t best) const;

  bool usable_ = false;
  // Bit n: some name of n bytes begins with the byte.
  uint32_t lengthsOf_[256] = {};
  Slot slots_[kSlots] = {};
};
