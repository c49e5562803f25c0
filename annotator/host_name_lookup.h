// The host of a line found by looking each name that can start at a place
// up whole in a small hash table, instead of walking an automaton from
// there: for tables whose names are short and whose first bytes begin
// names of few lengths (as real host tables are), a place then costs one
// probe for each such length, and one alone when its byte begins names of
// one length. The hash is chosen when the table is built so that no two
// names share a slot: a probe is one compare, with no loop. The answer is
// the plain search's: every place a name can start is looked at, and the
// lowest index found wins.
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
  // Hashes tried in turn for one that gives every name a slot of its own.
  static constexpr int kHashesTried = 64;

  // Usable() is false when the table does not suit (a name too long, too
  // many lengths for a first byte, no hash tried that parts every name, a
  // big-endian machine). Only the names before the first empty one are
  // taken, as only they can win.
  void Build(const HostTable& table);
  bool Usable() const { return usable_; }
  // The fewest bytes a name taken has, 1 at least.
  size_t ShortestName() const { return shortestName_; }

  // The lowest of `best` and the index of every name found whole in the
  // line at a place whose bit is set in `starts` (bit k: byte base + k).
  // The line is `length` long, and `readable` bytes at `bytes` may be read;
  // with `sixteenReadable` the caller vouches for sixteen at every place.
  // The same for the one place `at`, at most `length`, whatever byte
  // stands there.
  template <bool sixteenReadable>
  int16_t MatchAtPlace(const unsigned char* bytes, size_t at, size_t length, size_t readable, int16_t best) const;
  template <bool sixteenReadable>
  int16_t MatchAtStarts(const unsigned char* bytes, size_t length, size_t readable, uint64_t starts, size_t base,
                        int16_t best) const;

 private:
  // A name's bytes, zero-padded to sixteen.
  struct Key {
    uint64_t low;  // 0 in no name: a name's first byte is never 0
    uint64_t high;
  };
  static constexpr int kSlotBits = 12;  // 4096 slots part 100 names often
  static constexpr size_t kSlots = size_t{1} << kSlotBits;

  Key KeyAt(const unsigned char* bytes, size_t at, size_t count, bool sixteenReadable) const;
  size_t SlotOf(Key key) const;
  bool PartsEveryName(uint64_t multiplier);
  int16_t Find(Key key) const;
  int16_t MatchAt(const unsigned char* bytes, size_t at, size_t length, bool sixteenReadable, int16_t best) const;

  bool usable_ = false;
  // Of a key's two words, the bytes of a name of each length, kept here
  // to be found from the table's own address.
  uint64_t lowMasks_[kLongestName + 1] = {};
  uint64_t highMasks_[kLongestName + 1] = {};
  size_t shortestName_ = 1;
  // Bit n: some name of n bytes begins with the byte.
  uint32_t lengthsOf_[256] = {};
  // The length of the names that begin with the byte when they all have
  // one, else kSeveralLengths: more than any line in the room is long, so
  // that such a name never seems to fit.
  static constexpr uint8_t kSeveralLengths = 255;
  uint8_t onlyLength_[256] = {};
  uint64_t multiplier_ = 0;
  // Each entry's key, its two words apart so that an entry's index finds
  // them; kNoHost's, all zero, is no line's.
  uint64_t keyLows_[kHostCount + 1] = {};
  uint64_t keyHighs_[kHostCount + 1] = {};
  // The entries whose names differ from every earlier one's.
  uint8_t firstOfName_[kHostCount] = {};
  size_t nameCount_ = 0;
  // The entry whose name is in each slot, kNoHost for none.
  uint8_t entryIn_[kSlots] = {};
};
