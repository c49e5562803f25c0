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

}  // namespace

// The key of the `count` bytes at `at`: their sixteen bytes zero-padded,
// as two words. Sixteen bytes at `at` are read when they may be, the bytes
// past the name masked off; otherwise the name alone.
HostNameLookup::Key HostNameLookup::KeyAt(const unsigned char* bytes, size_t at, size_t count,
                                          bool sixteenReadable) const {
  Key key;
  if (sixteenReadable) {
    std::memcpy(&key.low, bytes + at, kWord);
    std::memcpy(&key.high, bytes + at + kWord, kWord);
  } else {
    unsigned char padded[2 * kWord] = {};
    std::memcpy(padded, bytes + at, count);
    std::memcpy(&key.low, padded, kWord);
    std::memcpy(&key.high, padded + kWord, kWord);
  }
  key.low &= lowMasks_[count];
  key.high &= highMasks_[count];
  return key;
}

size_t HostNameLookup::SlotOf(Key key) const {
  const uint64_t mixed = (key.low ^ key.high) * multiplier_;
  return static_cast<size_t>(mixed >> (64 - kSlotBits));
}

// A name holds no zero byte, so two names of different lengths never
// share a key, and a key of the line's bytes that holds a zero byte within
// its length is at most that of a shorter name, which then does stand there.
bool HostNameLookup::PartsEveryName(uint64_t multiplier) {
  multiplier_ = multiplier;
  std::memset(entryIn_, kNoHost, sizeof entryIn_);
  for (size_t n = 0; n < nameCount_; ++n) {
    const uint8_t entry = firstOfName_[n];
    uint8_t& slot = entryIn_[SlotOf({keyLows_[entry], keyHighs_[entry]})];
    if (slot != kNoHost) return false;
    slot = entry;
  }
  return true;
}

int16_t HostNameLookup::Find(Key key) const {
  const uint8_t entry = entryIn_[SlotOf(key)];
  return ((keyLows_[entry] ^ key.low) | (keyHighs_[entry] ^ key.high)) == 0 ? entry : kNoHost;
}

void HostNameLookup::Build(const HostTable& table) {
  usable_ = false;
  shortestName_ = kLongestName;
  for (size_t length = 0; length <= kLongestName; ++length) {
    lowMasks_[length] = LowMask(length);
    highMasks_[length] = HighMask(length);
  }
  std::memset(lengthsOf_, 0, sizeof lengthsOf_);
  std::memset(onlyLength_, 0, sizeof onlyLength_);
  std::memset(keyLows_, 0, sizeof keyLows_);
  std::memset(keyHighs_, 0, sizeof keyHighs_);
  nameCount_ = 0;
  // The keys are read as the machine lays out its words.
  if constexpr (std::endian::native != std::endian::little) return;
  static_assert(kHostCount < 256, "a slot holds an entry's index in a byte");
  for (int16_t i = 0; i < kHostCount; ++i) {
    const HostEntry& entry = table.entries[i];
    const size_t length = strnlen(entry.centerName, sizeof entry.centerName - 1);
    if (length == 0) break;  // matches every line: no later entry can win
    if (length > kLongestName) return;
    if (length < shortestName_) shortestName_ = length;
    const auto* name = reinterpret_cast<const unsigned char*>(entry.centerName);
    uint32_t& lengths = lengthsOf_[name[0]];
    lengths |= uint32_t{1} << length;
    if (std::popcount(lengths) > kMostLengthsAByte) return;
    const Key key = KeyAt(name, 0, length, false);
    keyLows_[i] = key.low;
    keyHighs_[i] = key.high;
    bool seen = false;
    // Names come in index order: of equal names the first keeps its place.
    for (size_t n = 0; n < nameCount_ && !seen; ++n)
      seen = keyLows_[firstOfName_[n]] == key.low && keyHighs_[firstOfName_[n]] == key.high;
    if (!seen) firstOfName_[nameCount_++] = static_cast<uint8_t>(i);
  }
  for (size_t byte = 0; byte < 256; ++byte) {
    const uint32_t lengths = lengthsOf_[byte];
    onlyLength_[byte] = std::has_single_bit(lengths) ? static_cast<uint8_t>(std::countr_zero(lengths)) : kSeveralLengths;
  }
  for (uint64_t tried = 1; tried <= kHashesTried && !usable_; ++tried)
    usable_ = PartsEveryName((0x9E3779B97F4A7C15u * tried) | 1);
}

int16_t HostNameLookup::MatchAt(const unsigned char* bytes, size_t at, size_t length, bool sixteenReadable,
                                int16_t best) const {
  uint32_t lengths = lengthsOf_[bytes[at]];
  // Only names that end within the line.
  const size_t left = length - at;
  if (left < kLongestName) lengths &= (uint32_t{2} << left) - 1;
  for (; lengths != 0; lengths &= lengths - 1) {
    const int16_t found = Find(KeyAt(bytes, at, static_cast<size_t>(std::countr_zero(lengths)), sixteenReadable));
    best = found < best ? found : best;
  }
  return best;
}

// A byte that begins no name gives kSeveralLengths and no length in
// MatchAt, so any place may be looked at.
template <bool sixteenReadable>
int16_t HostNameLookup::MatchAtPlace(const unsigned char* bytes, size_t at, size_t length, size_t readable,
                                     int16_t best) const {
  const size_t only = onlyLength_[bytes[at]];
  if (at + only <= length) {
    // The usual place: its byte begins names of one length only.
    const int16_t found = Find(KeyAt(bytes, at, only, sixteenReadable || at + 2 * kWord <= readable));
    return found < best ? found : best;
  }
  if (only == kSeveralLengths) return MatchAt(bytes, at, length, sixteenReadable || at + 2 * kWord <= readable, best);
  return best;
}

template <bool sixteenReadable>
int16_t HostNameLookup::MatchAtStarts(const unsigned char* bytes, size_t length, size_t readable, uint64_t starts,
                                      size_t base, int16_t best) const {
  for (; starts != 0; starts &= starts - 1)
    best = MatchAtPlace<sixteenReadable>(bytes, base + static_cast<size_t>(std::countr_zero(starts)), length, readable, best);
  return best;
}

template int16_t HostNameLookup::MatchAtPlace<true>(const unsigned char*, size_t, size_t, size_t, int16_t) const;
template int16_t HostNameLookup::MatchAtStarts<true>(const unsigned char*, size_t, size_t, uint64_t, size_t,
                                                     int16_t) const;
template int16_t HostNameLookup::MatchAtStarts<false>(const unsigned char*, size_t, size_t, uint64_t, size_t,
                                                      int16_t) const;
