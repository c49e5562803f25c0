#include "annotator/host_name_lookup.h"

#include <bit>
#include <cstring>

namespace {

constexpr size_t kWord = sizeof(uint64_t);

// Of a name's sixteen bytes, zero-padded, those that belong to a name of
// `length` bytes: in the low word and in the high word.
constexpr uint64_t LowMask(size_t length) {
  return length >= kWord ? ~uint64_t{0} : (uint64_t{1} << (8 * length)) - 1;
}
constexpr uint64_t HighMask(size_t length) {
  return length <= kWord ? 0 : length >= 2 * kWord ? ~uint64_t{0} : (uint64_t{1} << (8 * (length - kWord))) - 1;
}

// Both, for every length a key can have, looked up rather than worked out.
struct KeyMasks {
  uint64_t low[HostNameLookup::kLongestName + 1];
  uint64_t high[HostNameLookup::kLongestName + 1];
};

constexpr KeyMasks MasksOfEveryLength() {
  KeyMasks masks{};
  for (size_t length = 0; length <= HostNameLookup::kLongestName; ++length) {
    masks.low[length] = LowMask(length);
    masks.high[length] = HighMask(length);
  }
  return masks;
}

constexpr KeyMasks kKeyMasks = MasksOfEveryLength();

}  // namespace

// The key of the `count` bytes at `at`: their sixteen bytes zero-padded,
// as two words. Sixteen bytes at `at` are read when `readable` allows it,
// the bytes past the name masked off; otherwise the name alone.
HostNameLookup::Key HostNameLookup::KeyAt(const unsigned char* bytes, size_t at, size_t count, size_t readable) {
  Key key;
  if (at + 2 * kWord <= readable) {
    std::memcpy(&key.low, bytes + at, kWord);
    std::memcpy(&key.high, bytes + at + kWord, kWord);
  } else {
    unsigned char padded[2 * kWord] = {};
    std::memcpy(padded, bytes + at, count);
    std::memcpy(&key.low, padded, kWord);
    std::memcpy(&key.high, padded + kWord, kWord);
  }
  key.low &= kKeyMasks.low[count];
  key.high &= kKeyMasks.high[count];
  return key;
}

size_t HostNameLookup::SlotOf(Key key) {
  const uint64_t mixed = (key.low ^ std::rotl(key.high, 29)) * 0x9E3779B97F4A7C15u;
  return static_cast<size_t>(mixed >> 56) & (kSlots - 1);
}

// A name holds no zero byte, so two names of different lengths never
// share a key, and a key of the line's bytes that holds a zero byte within
// its length is at most that of a shorter name, which then does stand there.
void HostNameLookup::Insert(Key key, int16_t index) {
  for (size_t s = SlotOf(key);; s = (s + 1) & (kSlots - 1)) {
    Slot& slot = slots_[s];
    if (slot.key.low == 0) {
      slot = {key, index};
      return;
    }
    // Names come in index order: of equal names the first keeps its place.
    if (slot.key.low == key.low && slot.key.high == key.high) return;
  }
}

int16_t HostNameLookup::Find(Key key) const {
  for (size_t s = SlotOf(key);; s = (s + 1) & (kSlots - 1)) {
    const Slot& slot = slots_[s];
    if (slot.key.low == key.low && slot.key.high == key.high) return slot.index;
    if (slot.key.low == 0) return kNoHost;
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
    const auto* name = reinterpret_cast<const unsigned char*>(entry.centerName);
    uint32_t& lengths = lengthsOf_[name[0]];
    lengths |= uint32_t{1} << length;
    if (std::popcount(lengths) > kMostLengthsAByte) return;
    Insert(KeyAt(name, 0, length, length), i);
  }
  usable_ = true;
}

int16_t HostNameLookup::MatchAt(const unsigned char* bytes, size_t at, size_t length, size_t readable,
                                int16_t best) const {
  uint32_t lengths = lengthsOf_[bytes[at]];
  // Only names that end within the line.
  const size_t left = length - at;
  if (left < kLongestName) lengths &= (uint32_t{2} << left) - 1;
  for (; lengths != 0; lengths &= lengths - 1) {
    const int16_t found = Find(KeyAt(bytes, at, static_cast<size_t>(std::countr_zero(lengths)), readable));
    best = found < best ? found : best;
  }
  return best;
}

int16_t HostNameLookup::MatchAtStarts(const unsigned char* bytes, size_t length, size_t readable,
                                      const uint64_t (&starts)[2], int16_t best) const {
  for (uint64_t bits = starts[0]; bits != 0; bits &= bits - 1)
    best = MatchAt(bytes, static_cast<size_t>(std::countr_zero(bits)), length, readable, best);
  for (uint64_t bits = starts[1]; bits != 0; bits &= bits - 1)
    best = MatchAt(bytes, 64 + static_cast<size_t>(std::countr_zero(bits)), length, readable, best);
  return best;
}
