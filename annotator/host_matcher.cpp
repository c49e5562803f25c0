// The host search of a log line, plain and as an Aho-Corasick automaton.
// Bytes are unsigned; a Shift-JIS byte is matched like any other, so a name
// may match across a character boundary, as a plain byte search does.
#include "annotator/host_matcher.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "text/byte_blocks.h"

// The run keeps one matcher; ratemark as a whole must stay under 8 MB.
static_assert(sizeof(HostMatcher) < 1200 * 1024);

namespace {

size_t NameLength(const HostEntry& entry) {
  return strnlen(entry.centerName, HostMatcher::kNameLength);
}

}  // namespace

int16_t MatchHostPlain(const HostTable& table, const char* line,
                       size_t length) {
  std::string_view text(line, length);
  for (int16_t i = 0; i < kHostCount; ++i) {
    const HostEntry& entry = table.entries[i];
    std::string_view name(entry.centerName, NameLength(entry));
    if (text.find(name) != std::string_view::npos) return i;
  }
  return kNoHost;
}

namespace {

using State = uint16_t;
constexpr State kRootState = 0;

// The automaton while it is built: one row of byte classes per state, 0
// (the root, which is never a child) for a missing trie edge.
struct Trie {
  explicit Trie(size_t classes) : classCount(classes), next(classes, kRootState), lowest{kNoHost}, children{0}, childClass{0} {}

  State& Next(State state, uint8_t byteClass) { return next[state * classCount + byteClass]; }

  void AddName(const uint8_t* classes, size_t length, int16_t index) {
    State state = kRootState;
    for (size_t i = 0; i < length; ++i) {
      if (Next(state, classes[i]) == kRootState) {
        State child = static_cast<State>(lowest.size());
        next.resize(next.size() + classCount, kRootState);
        lowest.push_back(kNoHost);
        children.push_back(0);
        childClass.push_back(0);
        Next(state, classes[i]) = child;
        if (children[state]++ == 0) childClass[state] = classes[i];
      }
      state = Next(state, classes[i]);
    }
    // Names come in index order, so the first of equal names keeps its place.
    lowest[state] = std::min(lowest[state], index);
  }

  // Breadth first, so a state's failure target is complete before the state.
  void LinkFailures() {
    std::vector<State> failure(lowest.size(), kRootState);
    std::vector<State> queue;
    for (size_t c = 0; c < classCount; ++c) {
      State child = Next(kRootState, static_cast<uint8_t>(c));
      if (child != kRootState) queue.push_back(child);
    }
    for (size_t head = 0; head < queue.size(); ++head) {
      State state = queue[head];
      State fallback = failure[state];
      lowest[state] = std::min(lowest[state], lowest[fallback]);
      for (size_t c = 0; c < classCount; ++c) {
        State& child = Next(state, static_cast<uint8_t>(c));
        State fallbackNext = Next(fallback, static_cast<uint8_t>(c));
        if (child == kRootState) {
          child = fallbackNext;
        } else {
          failure[child] = fallbackNext;
          queue.push_back(child);
        }
      }
    }
  }

  size_t classCount;
  std::vector<State> next;
  std::vector<int16_t> lowest;
  std::vector<uint16_t> children;  // trie edges out of each state, failures aside
  std::vector<uint8_t> childClass;  // the class of the first of them
};

// Sixteen bytes, compared with one byte in each lane at once.
using Block = byte_blocks::Block;
using BlockMask = byte_blocks::BlockHits;

using Splats = unsigned char[HostMatcher::kBlockSize];

// A bit for each of the block's bytes that is one of the first `count`
// splats, the first byte's lowest.
template <size_t count>
uint32_t HitsIn(const unsigned char* bytes, const Splats* splats) {
  Block block;
  std::memcpy(&block, bytes, sizeof block);
  BlockMask hits = {};
  for (size_t k = 0; k < count; ++k) {
    Block splat;
    std::memcpy(&splat, splats[k], sizeof splat);
    hits |= block == splat;
  }
  return byte_blocks::HitBits(hits);
}

// Where the first of the splats' bytes at or after i is, or `length`.
template <size_t count>
size_t SkipBlocks(const unsigned char* bytes, size_t i, size_t length, const Splats* splats) {
  constexpr size_t kSize = sizeof(Block);
  for (; i + kSize <= length; i += kSize) {
    if (const uint32_t hits = HitsIn<count>(bytes + i, splats)) return i + static_cast<size_t>(std::countr_zero(hits));
  }
  if (i == length || length < kSize) return i;
  // The last block reaches back over bytes already seen: those bits go.
  const uint32_t hits = HitsIn<count>(bytes + length - kSize, splats) >> (kSize - (length - i));
  return hits != 0 ? i + static_cast<size_t>(std::countr_zero(hits)) : length;
}

}  // namespace

void HostMatcher::BuildChains(const void* built, const uint8_t* byteClass, const State* number) {
  const Trie& trie = *static_cast<const Trie*>(built);
  std::fill(std::begin(chains_), std::end(chains_), Chain{});
  // The words are read as the machine lays them out.
  if constexpr (std::endian::native != std::endian::little) return;
  uint8_t classByte[256] = {};
  for (size_t b = 0; b < 256; ++b) classByte[byteClass[b]] = static_cast<uint8_t>(b);
  for (size_t state = 1; state < trie.lowest.size(); ++state) {
    Chain chain{0, 0, 0, kNoHost, 0};
    size_t at = state;
    while (chain.length < 8 && trie.children[at] == 1) {
      const uint8_t c = trie.childClass[at];
      at = trie.next[at * trie.classCount + c];
      chain.bytes |= uint64_t{classByte[c]} << (8 * chain.length);
      chain.lowest = std::min(chain.lowest, trie.lowest[at]);
      ++chain.length;
    }
    if (chain.length < 2) continue;  // one step at a time is as quick
    chain.mask = chain.length == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * chain.length)) - 1;
    chain.end = number[at];
    chains_[number[state]] = chain;
  }
}

void HostMatcher::Build(const HostTable& table) {
  uint8_t byteClass[256] = {};
  size_t classCount = 1;
  for (const HostEntry& entry : table.entries) {
    for (size_t i = 0; i < NameLength(entry); ++i) {
      uint8_t& c = byteClass[static_cast<unsigned char>(entry.centerName[i])];
      if (c == 0) c = static_cast<uint8_t>(classCount++);
    }
  }
  Trie trie(classCount);
  std::fill(std::begin(firstBytes_), std::end(firstBytes_), false);
  for (int16_t i = 0; i < kHostCount; ++i) {
    const HostEntry& entry = table.entries[i];
    size_t length = NameLength(entry);
    uint8_t classes[kNameLength];
    for (size_t k = 0; k < length; ++k) classes[k] = byteClass[static_cast<unsigned char>(entry.centerName[k])];
    trie.AddName(classes, length, i);
    if (length == 0) break;  // matches every line: no later entry can win
    firstBytes_[static_cast<unsigned char>(entry.centerName[0])] = true;
  }
  trie.LinkFailures();

  stateCount_ = trie.lowest.size();
  // The root first, then the states where no name ends, then the others.
  std::vector<State> number(stateCount_);
  State count = 1;
  for (size_t state = 1; state < stateCount_; ++state)
    if (trie.lowest[state] == kNoHost) number[state] = count++;
  firstAccepting_ = count;
  for (size_t state = 1; state < stateCount_; ++state)
    if (trie.lowest[state] != kNoHost) number[state] = count++;
  for (size_t c = 0; c < classCount; ++c) {
    for (size_t state = 0; state < stateCount_; ++state)
      next_[c * stateCount_ + number[state]] = number[trie.next[state * classCount + c]];
  }
  for (size_t b = 0; b < 256; ++b) classStart_[b] = static_cast<uint32_t>(byteClass[b] * stateCount_);
  for (size_t state = 0; state < stateCount_; ++state) lowestIndex_[number[state]] = trie.lowest[state];
  BuildChains(&trie, byteClass, number.data());

  // Unused splats repeat the first, so a test of all of a group is right.
  comparedCount_ = 0;
  for (size_t b = 0; b < 256; ++b) {
    if (!firstBytes_[b]) continue;
    if (comparedCount_ < kMostComparedFirstBytes) std::memset(splats_[comparedCount_], static_cast<int>(b), kBlockSize);
    ++comparedCount_;
  }
  for (size_t k = comparedCount_; k < kMostComparedFirstBytes; ++k)
    std::memcpy(splats_[k], splats_[0], kBlockSize);
  wholeNames_.Build(table);
  roomSplats_ = lowestIndex_[kRoot] == 0 || comparedCount_ > kMostComparedFirstBytes ? 0
                : comparedCount_ <= 2                                                 ? 2
                : comparedCount_ <= 4                                                 ? 4
                                                                                      : kMostComparedFirstBytes;
  lookUpSplats_ = wholeNames_.Usable() ? roomSplats_ : 0;
  // Bit k of a word for a place where a name fits: at most a line's length
  // less the shortest name's.
  const size_t shortest = wholeNames_.ShortestName();
  for (size_t length = 0; length <= kRoomLength; ++length) {
    const size_t places = length + 1 < shortest ? 0 : length + 1 - shortest;
    placesInFirstWord_[length] = places >= 64 ? ~uint64_t{0} : (uint64_t{1} << places) - 1;
    placesInSecondWord_[length] = places <= 64 ? 0 : (uint64_t{1} << (places - 64)) - 1;
  }
  longestOneWordLine_ = 63 + shortest;
}

// The first byte at or after `from` that starts a name, or `length`.
size_t HostMatcher::SkipToFirstByte(const unsigned char* bytes, size_t from, size_t length) const {
  size_t i = from;
  if (comparedCount_ <= 2) {
    i = SkipBlocks<2>(bytes, i, length, splats_);
  } else if (comparedCount_ <= 4) {
    i = SkipBlocks<4>(bytes, i, length, splats_);
  } else if (comparedCount_ <= kMostComparedFirstBytes) {
    i = SkipBlocks<kMostComparedFirstBytes>(bytes, i, length, splats_);
  } else {
    while (i + 8 <= length && !AnyOfEightStartsName(bytes + i)) i += 8;
  }
  while (i < length && !firstBytes_[bytes[i]]) ++i;
  return i;
}

size_t HostMatcher::Walk(const unsigned char* bytes, size_t i, size_t length, int16_t& best) const {
  // The walk starts at a byte that starts a name, so it leaves the root;
  // names that share a beginning are passed over at once from there.
  State state = next_[classStart_[bytes[i++]]];
  if (state >= firstAccepting_ && lowestIndex_[state] < best) best = lowestIndex_[state];
  if (const Chain& chain = chains_[state]; chain.length != 0 && i + 8 <= length) {
    uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    if ((word & chain.mask) == chain.bytes) {
      i += chain.length;
      if (chain.lowest < best) best = chain.lowest;
      state = chain.end;
    }
  }
  while (state != kRoot && i < length) {
    state = next_[classStart_[bytes[i++]] + state];
    if (state >= firstAccepting_ && lowestIndex_[state] < best) best = lowestIndex_[state];
  }
  return i;
}

// Back at the root, no name that began at or before the last byte read is
// under way, and the byte that brought it back starts none: going on from
// the next place a name can start loses nothing.
int16_t HostMatcher::MatchSkipping(const unsigned char* bytes, size_t length, int16_t best) const {
  size_t i = 0;
  while (best > 0 && i < length) {
    i = SkipToFirstByte(bytes, i, length);
    if (i == length) break;
    i = Walk(bytes, i, length, best);
  }
  return best;
}

namespace {

__extension__ typedef unsigned __int128 LineBits;

// A bit for each byte of the line that is one of the first `count` splats,
// the first byte's lowest; the line has 16 to 128 bytes.
template <size_t count>
LineBits StartsIn(const unsigned char* bytes, size_t length, const Splats* splats) {
  constexpr size_t kSize = sizeof(Block);
  Block wanted[count];
#pragma GCC unroll 8
  for (size_t k = 0; k < count; ++k) std::memcpy(&wanted[k], splats[k], kSize);
  auto hitsAt = [&](size_t at) {
    Block block;
    std::memcpy(&block, bytes + at, kSize);
    BlockMask hits = block == wanted[0];
#pragma GCC unroll 8
    for (size_t k = 1; k < count; ++k) hits |= block == wanted[k];
    return byte_blocks::HitBits(hits);
  };
  // Each block's bits in its own 16 of the 128, laid out as a LineBits is.
  uint16_t blockBits[HostMatcher::kMaskedLength / kSize] = {};
  size_t block = 0;
  for (; (block + 1) * kSize <= length; ++block) blockBits[block] = static_cast<uint16_t>(hitsAt(block * kSize));
  // The last block reaches back over bytes already seen: those bits go.
  const size_t rest = length - block * kSize;
  if (rest > 0) blockBits[block] = static_cast<uint16_t>(hitsAt(length - kSize) >> (kSize - rest));
  static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big);
  LineBits bits = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&bits, blockBits, sizeof bits);
  } else {
    for (size_t k = 0; k < std::size(blockBits); ++k) bits |= static_cast<LineBits>(blockBits[k]) << (k * kSize);
  }
  return bits;
}

}  // namespace

int16_t HostMatcher::MatchMasked(const unsigned char* bytes, size_t length, int16_t best) const {
  LineBits starts = comparedCount_ <= 2   ? StartsIn<2>(bytes, length, splats_)
                    : comparedCount_ <= 4 ? StartsIn<4>(bytes, length, splats_)
                                          : StartsIn<kMostComparedFirstBytes>(bytes, length, splats_);
  while (starts != 0) {
    const uint64_t low = static_cast<uint64_t>(starts);
    const size_t at = low != 0 ? static_cast<size_t>(std::countr_zero(low))
                               : 64 + static_cast<size_t>(std::countr_zero(static_cast<uint64_t>(starts >> 64)));
    const size_t walked = Walk(bytes, at, length, best);
    if (best == 0) return 0;  // nothing comes before entry 0
    starts = walked >= kMaskedLength ? 0 : starts & ~((static_cast<LineBits>(1) << walked) - 1);
  }
  return best;
}

namespace {

// A bit for each byte of the room that is one of the first `count` splats,
// in two words of 64 bytes, the bytes past `length` left out.
template <size_t count>
void StartsInRoom(const unsigned char* bytes, size_t length, const Splats* splats, uint64_t (&words)[2]) {
  constexpr size_t kSize = sizeof(Block);
  static_assert(HostMatcher::kRoomLength % kSize == 0 && HostMatcher::kRoomLength <= 128);
  Block wanted[count];
#pragma GCC unroll 8
  for (size_t k = 0; k < count; ++k) std::memcpy(&wanted[k], splats[k], kSize);
  words[0] = words[1] = 0;
#pragma GCC unroll 8
  for (size_t block = 0; block < HostMatcher::kRoomLength / kSize; ++block) {
    Block bytesThere;
    std::memcpy(&bytesThere, bytes + block * kSize, kSize);
    BlockMask hits = bytesThere == wanted[0];
#pragma GCC unroll 8
    for (size_t k = 1; k < count; ++k) hits |= bytesThere == wanted[k];
    words[block / 4] |= uint64_t{byte_blocks::HitBits(hits)} << (block % 4 * kSize);
  }
  if (length < 64) {
    words[0] &= (uint64_t{1} << length) - 1;
    words[1] = 0;
  } else {
    words[1] &= length - 64 < 64 ? (uint64_t{1} << (length - 64)) - 1 : ~uint64_t{0};
  }
}

}  // namespace

namespace {

// Each of the four blocks at `bytes` compared with the first `count`
// splats.
template <size_t count>
void HitsInFourBlocks(const unsigned char* bytes, const Splats* splats, BlockMask (&hits)[4]) {
  constexpr size_t kSize = sizeof(Block);
  Block wanted[count];
#pragma GCC unroll 8
  for (size_t k = 0; k < count; ++k) std::memcpy(&wanted[k], splats[k], kSize);
#pragma GCC unroll 4
  for (size_t block = 0; block < 4; ++block) {
    Block bytesThere;
    std::memcpy(&bytesThere, bytes + block * kSize, kSize);
    hits[block] = bytesThere == wanted[0];
#pragma GCC unroll 8
    for (size_t k = 1; k < count; ++k) hits[block] |= bytesThere == wanted[k];
  }
}

// Whether no byte of the 64 at `bytes` but the first is one of the first
// `count` splats: the later blocks are tested together.
template <size_t count>
bool HitAtMostFirst(const unsigned char* bytes, const Splats* splats) {
  BlockMask hits[4];
  HitsInFourBlocks<count>(bytes, splats, hits);
  BlockMask later = hits[1];
  later |= hits[2];
  later |= hits[3];
  return (byte_blocks::HitBits(hits[0]) & ~1u) == 0 && byte_blocks::HitBits(later) == 0;
}

// A bit for each of the 64 bytes at `bytes` that is one of the first
// `count` splats, the first byte's lowest.
template <size_t count>
uint64_t StartsInFirstWord(const unsigned char* bytes, const Splats* splats) {
  constexpr size_t kSize = sizeof(Block);
  BlockMask hits[4];
  HitsInFourBlocks<count>(bytes, splats, hits);
  return uint64_t{byte_blocks::HitBits(hits[0])} | uint64_t{byte_blocks::HitBits(hits[1])} << kSize |
         uint64_t{byte_blocks::HitBits(hits[2])} << 2 * kSize | uint64_t{byte_blocks::HitBits(hits[3])} << 3 * kSize;
}

}  // namespace

// Only the places where a name fits before the line's end are looked at;
// for a line of a log's length that leaves the room's first 64 bytes, each
// with sixteen bytes readable from it.
template <size_t count>
int16_t HostMatcher::LookUpInRoom(const unsigned char* bytes, size_t length, size_t readable) const {
  static_assert(kRoomLength >= 64 + kBlockSize && kRoomLength <= 128);
  const int16_t best = lowestIndex_[kRoot];
  // The usual log line: its host name at its start, and no other byte that
  // begins one.
  if (length <= longestOneWordLine_ && HitAtMostFirst<count>(bytes, splats_))
    return wholeNames_.MatchAtPlace<true>(bytes, 0, length, readable, best);
  const uint64_t first = StartsInFirstWord<count>(bytes, splats_) & placesInFirstWord_[length];
  const int16_t found = wholeNames_.MatchAtStarts<true>(bytes, length, readable, first, 0, best);
  if (length <= longestOneWordLine_) return found;
  const uint64_t rest = HitsIn<count>(bytes + 64, splats_) & placesInSecondWord_[length];
  return wholeNames_.MatchAtStarts<false>(bytes, length, readable, rest, 64, found);
}

int16_t HostMatcher::WalkFromStarts(const unsigned char* bytes, size_t length, uint64_t starts, size_t base,
                                    size_t& walked, int16_t best) const {
  if (walked >= base + 64) return best;
  if (walked > base) starts &= ~uint64_t{0} << (walked - base);
  while (starts != 0) {
    walked = Walk(bytes, base + static_cast<size_t>(std::countr_zero(starts)), length, best);
    if (best == 0 || walked >= base + 64) return best;  // nothing comes before entry 0
    starts &= ~uint64_t{0} << (walked - base);
  }
  return best;
}

int16_t HostMatcher::MatchInRoom(const char* line, size_t length, size_t readable) const {
  const auto* bytes = reinterpret_cast<const unsigned char*>(line);
  if (length <= kRoomLength) {
    if (lookUpSplats_ == 2) return LookUpInRoom<2>(bytes, length, readable);
    if (lookUpSplats_ == 4) return LookUpInRoom<4>(bytes, length, readable);
    if (lookUpSplats_ == kMostComparedFirstBytes) return LookUpInRoom<kMostComparedFirstBytes>(bytes, length, readable);
  }
  if (roomSplats_ == 0 || length > kRoomLength) return Match(line, length);
  uint64_t starts[2];
  if (roomSplats_ == 2) {
    StartsInRoom<2>(bytes, length, splats_, starts);
  } else if (roomSplats_ == 4) {
    StartsInRoom<4>(bytes, length, splats_, starts);
  } else {
    StartsInRoom<kMostComparedFirstBytes>(bytes, length, splats_, starts);
  }
  size_t walked = 0;
  const int16_t best = WalkFromStarts(bytes, length, starts[0], 0, walked, lowestIndex_[kRoot]);
  return best == 0 ? 0 : WalkFromStarts(bytes, length, starts[1], 64, walked, best);
}

int16_t HostMatcher::Match(const char* line, size_t length) const {
  if (stateCount_ == 0) return kNoHost;
  const auto* bytes = reinterpret_cast<const unsigned char*>(line);
  const int16_t best = lowestIndex_[kRoot];
  if (best == 0) return 0;
  if (length >= sizeof(Block) && length <= kMaskedLength && comparedCount_ <= kMostComparedFirstBytes)
    return MatchMasked(bytes, length, best);
  return MatchSkipping(bytes, length, best);
}
