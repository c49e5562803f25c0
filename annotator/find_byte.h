// The first of a byte in a short stretch, sixteen bytes at a time: a log
// line is too short for a call of memchr to pay.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Where in [from, to) of `bytes` the first `byte` is, or `to`.
inline size_t FindByte(const char* bytes, size_t from, size_t to, char byte) {
  if constexpr (std::endian::native != std::endian::little) {
    const void* found = std::memchr(bytes + from, byte, to - from);
    return found ? static_cast<size_t>(static_cast<const char*>(found) - bytes) : to;
  }
  typedef char Block __attribute__((vector_size(16)));
  const Block splat = Block{} + byte;
  size_t i = from;
  for (; i + sizeof(Block) <= to; i += sizeof(Block)) {
    Block block;
    std::memcpy(&block, bytes + i, sizeof block);
    const auto hits = block == splat;  // all ones in each lane that holds it
    uint64_t halves[2];
    std::memcpy(halves, &hits, sizeof halves);
    if (halves[0] != 0) return i + static_cast<size_t>(std::countr_zero(halves[0])) / 8;
    if (halves[1] != 0) return i + 8 + static_cast<size_t>(std::countr_zero(halves[1])) / 8;
  }
  while (i < to && bytes[i] != byte) ++i;
  return i;
}
