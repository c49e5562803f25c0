// Short runs of bytes, such as a log line, handled sixteen bytes at a step
// and without a library call: on 60 to 80 bytes a call to memchr or memcpy
// costs more than the work itself, and GCC copies a fixed 80 bytes with a
// slow `rep movs`.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace byte_blocks {

typedef unsigned char Block __attribute__((vector_size(16)));
typedef char BlockHits __attribute__((vector_size(16)));
inline constexpr size_t kBlock = sizeof(Block);

// A bit for each lane of `hits` that is set, the first lane's lowest.
inline uint32_t HitBits(BlockHits hits) {
#if defined(__SSE2__)
  return static_cast<uint32_t>(__builtin_ia32_pmovmskb128(hits));
#else
  uint32_t bits = 0;
  for (size_t lane = 0; lane < kBlock; ++lane) bits |= (hits[lane] != 0 ? 1u : 0u) << lane;
  return bits;
#endif
}

inline BlockHits Equal(const char* at, Block wanted) {
  Block block;
  std::memcpy(&block, at, kBlock);
  return block == wanted;
}

}  // namespace byte_blocks

// The offset of the first `byte` among the `length` bytes at `bytes`, or
// `length` when there is none. All `room` bytes there may be read, `length`
// of them at most: every block is compared, without a branch, and the
// bytes past `length` do not count. `room` is a multiple of 16, at most 128.
template <size_t room>
inline size_t FindByteInRoom(const char* bytes, size_t length, char byte) {
  using namespace byte_blocks;
  static_assert(room % kBlock == 0 && room > 0 && room <= 8 * kBlock);
  Block wanted;
  std::memset(&wanted, byte, kBlock);
  uint64_t words[2] = {0, 0};  // a bit for each byte, 64 bytes to a word
#pragma GCC unroll 8
  for (size_t k = 0; k < room / kBlock; ++k)
    words[k / 4] |= uint64_t{HitBits(Equal(bytes + k * kBlock, wanted))} << (k % 4 * kBlock);
  const size_t at = words[0] != 0   ? static_cast<size_t>(std::countr_zero(words[0]))
                    : words[1] != 0 ? 64 + static_cast<size_t>(std::countr_zero(words[1]))
                                    : length;
  return at < length ? at : length;
}

// FindByteInRoom's answer, and in `seen` whether `other` is among the bytes
// before it: both found from the same blocks.
template <size_t room>
inline size_t FindByteInRoomNoting(const char* bytes, size_t length, char byte, char other, bool& seen) {
  using namespace byte_blocks;
  static_assert(room % kBlock == 0 && room > 0 && room <= 8 * kBlock);
  Block wanted, noted;
  std::memset(&wanted, byte, kBlock);
  std::memset(&noted, other, kBlock);
  uint64_t words[2] = {0, 0};   // a bit for each `byte`, 64 bytes to a word
  uint64_t others[2] = {0, 0};  // and for each `other`
#pragma GCC unroll 8
  for (size_t k = 0; k < room / kBlock; ++k) {
    words[k / 4] |= uint64_t{HitBits(Equal(bytes + k * kBlock, wanted))} << (k % 4 * kBlock);
    others[k / 4] |= uint64_t{HitBits(Equal(bytes + k * kBlock, noted))} << (k % 4 * kBlock);
  }
  size_t at = words[0] != 0   ? static_cast<size_t>(std::countr_zero(words[0]))
              : words[1] != 0 ? 64 + static_cast<size_t>(std::countr_zero(words[1]))
                              : length;
  at = at < length ? at : length;
  const uint64_t below0 = at >= 64 ? ~uint64_t{0} : (uint64_t{1} << at) - 1;
  const uint64_t below1 = at <= 64 ? 0 : at >= 128 ? ~uint64_t{0} : (uint64_t{1} << (at - 64)) - 1;
  seen = ((others[0] & below0) | (others[1] & below1)) != 0;
  return at;
}

// A byte in each lane of a block: made once where many blocks are
// compared with it, it is loaded, not spread over the lanes each time.
using ByteSplat = byte_blocks::Block;

inline ByteSplat SplatOf(char byte) {
  ByteSplat splat;
  std::memset(&splat, byte, sizeof splat);
  return splat;
}

// Whether any of the `count` blocks at `bytes` holds the byte of `one` or
// of `other`: all compared at once, without a branch.
template <size_t count>
inline bool AnyOfTwoInBlocks(const char* bytes, const ByteSplat& one, const ByteSplat& other) {
  using namespace byte_blocks;
  BlockHits hits = Equal(bytes, one) | Equal(bytes, other);
#pragma GCC unroll 8
  for (size_t k = 1; k < count; ++k) hits |= Equal(bytes + k * kBlock, one) | Equal(bytes + k * kBlock, other);
  return HitBits(hits) != 0;
}

// A bit for each byte of the block at `bytes` that is the byte of
// `splat`, the first byte's lowest.
inline uint32_t BitsOfByteInBlock(const char* bytes, const ByteSplat& splat) {
  return byte_blocks::HitBits(byte_blocks::Equal(bytes, splat));
}

// Whether any of the `length` bytes at `bytes` is one of `wanted`: sixteen
// compared with all of them at once, the last block laid over the end of
// the one before it; a text shorter than a block byte by byte.
template <size_t count>
inline bool AnyOfBytes(const char* bytes, size_t length, const char (&wanted)[count]) {
  using namespace byte_blocks;
  if (length < kBlock) {
    for (size_t i = 0; i < length; ++i)
      for (char byte : wanted)
        if (bytes[i] == byte) return true;
    return false;
  }
  Block splats[count];
  for (size_t k = 0; k < count; ++k) std::memset(&splats[k], wanted[k], kBlock);
  for (size_t from = 0;; from += kBlock) {
    const size_t at = from + kBlock <= length ? from : length - kBlock;
    BlockHits hits = Equal(bytes + at, splats[0]);
    for (size_t k = 1; k < count; ++k) hits |= Equal(bytes + at, splats[k]);
    if (HitBits(hits) != 0) return true;
    if (at + kBlock == length) return false;
  }
}

// Whether any of the `length` bytes at `bytes` is at most `limit`: the
// lowest of each lane kept over all the blocks, the last laid over the end
// of the one before it, and compared once; a text shorter than a block
// byte by byte.
inline bool AnyByteAtMost(const char* bytes, size_t length, unsigned char limit) {
  using namespace byte_blocks;
  if (length < kBlock) {
    for (size_t i = 0; i < length; ++i)
      if (static_cast<unsigned char>(bytes[i]) <= limit) return true;
    return false;
  }
  Block lowest;
  std::memcpy(&lowest, bytes + length - kBlock, kBlock);
  for (size_t at = 0; at + kBlock < length; at += kBlock) {
    Block block;
    std::memcpy(&block, bytes + at, kBlock);
    lowest = lowest < block ? lowest : block;
  }
  Block limits;
  std::memset(&limits, limit, kBlock);
  return HitBits(lowest <= limits) != 0;
}

// AnyByteAtMost's answer, the `length` bytes copied to `to` (which they do
// not overlap) from the same blocks; no byte past them read or written. A
// text shorter than a block byte by byte.
inline bool CopyNotingByteAtMost(char* to, const char* bytes, size_t length, unsigned char limit) {
  using namespace byte_blocks;
  if (length < kBlock) {
    std::memcpy(to, bytes, length);
    return AnyByteAtMost(bytes, length, limit);
  }
  Block lowest;
  std::memcpy(&lowest, bytes + length - kBlock, kBlock);
  std::memcpy(to + length - kBlock, &lowest, kBlock);
  for (size_t at = 0; at + kBlock < length; at += kBlock) {
    Block block;
    std::memcpy(&block, bytes + at, kBlock);
    std::memcpy(to + at, &block, kBlock);
    lowest = lowest < block ? lowest : block;
  }
  Block limits;
  std::memset(&limits, limit, kBlock);
  return HitBits(lowest <= limits) != 0;
}

// Copies `count` bytes, a multiple of 16, from `from` to `to`; the two do
// not overlap.
template <size_t count>
inline void CopyBlocks(char* to, const char* from) {
  using namespace byte_blocks;
  static_assert(count % kBlock == 0);
#pragma GCC unroll 8
  for (size_t i = 0; i < count; i += kBlock) {
    Block block;
    std::memcpy(&block, from + i, kBlock);
    std::memcpy(to + i, &block, kBlock);
  }
}
