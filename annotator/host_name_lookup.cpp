#include "annotator/host_name_lookup.h"

#include <bit>
#include <cstring>

namespace {

// The two words that key the `count` bytes at `at`, at most kLongestName
// of them and all within the line: the first eight bytes and the last
// eight, which between them hold every byte of a name of that length; or a
// shorter name's bytes in the low end of one word and its length in the
// other. All kRoomLength bytes at `bytes` are readable.
void KeyAt(const unsigned char* bytes, size_t at, size_t count, uint64_t& head, uint64_t& tail) {
  constexpr size_t kWord = sizeof head;
  if (count > kWord) {
    std::memcpy(&head, bytes + at, kWord);
    std::memcpy(&tail, bytes + at + count - kWord, kWord);
    return;
  }
  tail = count;
  if (at + kWord <= HostNameLookup::kRoomLength) {
    std::memcpy(&head, bytes + at, kWord);
    if (count < kWord) head &= (uint64_t{1} << (8 * count)) - 1;
  } else {
    // Near the room's end: the word that ends with the name, shifted down.
    std::memcpy(&head, bytes + at + count - kWord, kWord);
    head >>= 8 * (kWord - count);
  }
}

}  // namespace

size_t HostNameLookup::SlotOf(uint64_t head, uint64_t tail) {
  const uint64_t mixed = (head ^ std::rotl(tail, 29)) * 0x9E3779B97F4A7C15u;
  return static_cast<size_t>(mixed >> 56) & (kSlots - 1);
}

void HostNameLookup::Insert(uint64_t head, uint64_t tail, size_t length, int16_t index) {
  for (size_t s = SlotOf(head, tail);; s = (s + 1) & (kSlots - 1)) {
    Slot& slot = slots_[s];
    if (slot.head == 0) {
      slot = {head, tail, index, static_cast<uint8_t>(length)};
      return;
    }
    // Names come in index order: of equal names the first keeps its place.
    if (slot.head == head && slot.tail == tail && slot.length == length) return;
  }
}

int16_t HostNameLookup::Find(uint64_t head, uint64_t tail, size_t length) const {
  for (size_t s = SlotOf(head, tail);; s = (s + 1) & (kSlots - 1)) {
    const Slot& slot = slots_[s];
    if (slot.head == head && slot.tail == tail && slot.length == length) return slot.index;
    if (slot.head == 0) return kNoHost;
  }
}

void HostNameLookup::Build(const HostTable& table) {
  usable_ = false;
  std::memset(lengthsOf_, 0, sizeof lengthsOf_);
  std::memset(static_cast<void*>(slots_), 0, sizeof slots_);
  // The keys are read as the machine lays out its words.
  if constexpr (std::endian::native != std::endian::little) return;
  static_assert(kHostCount * 2 < kSlots);
  for (int16_t i = 0; i < kHostCount; ++i) {
    const HostEntry& entry = table.entries[i];
    const size_t length = strnlen(entry.centerName, sizeof entry.centerName - 1);
    if (length == 0) break;  // matches every line: no later entry can win
    if (length > kLongestName) return;
    unsigned char room[kRoomLength] = {};
    std::memcpy(room, entry.centerName, length);
    uint32_t& lengths = lengthsOf_[room[0]];
    lengths |= uint32_t{1} << length;
    if (std::popcount(lengths) > kMostLengthsAByte) return;
    uint64_t head, tail;
    KeyAt(room, 0, length, head, tail);
    Insert(head, tail, length, i);
  }
  usable_ = true;
}

int16_t HostNameLookup::MatchAt(const unsigned char* bytes, size_t at, size_t length, int16_t best) const {
  uint32_t lengths = lengthsOf_[bytes[at]];
  // Only names that end within the line.
  const size_t left = length - at;
  if (left < kLongestName) lengths &= (uint32_t{2} << left) - 1;
  for (; lengths != 0; lengths &= lengths - 1) {
    const size_t count = static_cast<size_t>(std::countr_zero(lengths));
    uint64_t head, tail;
    KeyAt(bytes, at, count, head, tail);
    const int16_t found = Find(head, tail, count);
    if (found < best) best = found;
  }
  return best;
}

int16_t HostNameLookup::MatchAtStarts(const unsigned char* bytes, size_t length, const uint64_t (&starts)[2],
                                      int16_t best) const {
  for (size_t word = 0; word < 2; ++word) {
    for (uint64_t bits = starts[word]; bits != 0; bits &= bits - 1) {
      best = MatchAt(bytes, 64 * word + static_cast<size_t>(std::countr_zero(bits)), length, best);
      if (best == 0) return 0;  // nothing comes before entry 0
    }
  }
  return best;
}
