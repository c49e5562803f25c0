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
  // bit is set in `starts` (bit k of word w: byte 64 w + k). All
  // kRoomLength bytes at `bytes` are readable; the line is `length` long.
  int16_t MatchAtStarts(const unsigned char* bytes, size_t length, const uint64_t (&starts)[2],
                        int16_t best) const;

 private:
  struct Slot {
    uint64_t head;  // 0: an empty slot (a name's first byte is never 0)
    uint64_t tail;
    int16_t index;  // the lowest entry of this name
    uint8_t length;  // names of 15 and 16 bytes may share both words
  };
  static constexpr size_t kSlots = 256;  // a power of two, over twice the names

  static size_t SlotOf(uint64_t head, uint64_t tail);
  void Insert(uint64_t head, uint64_t tail, size_t length, int16_t index);
  int16_t Find(uint64_t head, uint64_t tail, size_t length) const;
  int16_t MatchAt(const unsigned char* bytes, size_t at, size_t length, int16_t best) const;

  bool usable_ = false;
  // Bit n: some name of n bytes begins with the byte.
  uint32_t lengthsOf_[256] = {};
  Slot slots_[kSlots] = {};
};
