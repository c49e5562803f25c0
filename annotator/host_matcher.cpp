// The host search of a log line, plain and as an Aho-Corasick automaton.
// Bytes are unsigned; a Shift-JIS byte is matched like any other, so a name
// may match across a character boundary, as a plain byte search does.
#include "annotator/host_matcher.h"

#include <algorithm>
#include <cstring>
#include <string_view>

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

void HostMatcher::ClassifyBytes(const HostTable& table) {
  std::fill(std::begin(byteClass_), std::end(byteClass_), 0);
  classCount_ = 1;
  for (const HostEntry& entry : table.entries) {
    for (size_t i = 0; i < NameLength(entry); ++i) {
      uint8_t& byteClass = byteClass_[static_cast<unsigned char>(entry.centerName[i])];
      if (byteClass == 0) byteClass = static_cast<uint8_t>(classCount_++);
    }
  }
}

void HostMatcher::Clear() {
  stateCount_ = 1;
  std::fill(next_, next_ + classCount_, kRoot);
  lowestIndex_[kRoot] = kNoHost;
  failure_[kRoot] = kRoot;
}

void HostMatcher::AddName(const char* name, size_t length, int16_t index) {
  State state = kRoot;
  for (size_t i = 0; i < length; ++i) {
    unsigned char byte = static_cast<unsigned char>(name[i]);
    // Only the root is never a child, so kRoot marks a missing trie edge.
    if (Next(state, byte) == kRoot) {
      State child = static_cast<State>(stateCount_++);
      std::fill(next_ + child * classCount_, next_ + (child + 1) * classCount_, kRoot);
      lowestIndex_[child] = kNoHost;
      Next(state, byte) = child;
    }
    state = Next(state, byte);
  }
  // Names come in index order, so the first of equal names keeps its place.
  lowestIndex_[state] = std::min(lowestIndex_[state], index);
}

// Breadth first, so a state's failure target is complete before the state.
void HostMatcher::LinkFailures() {
  State queue[kMaxStates];
  size_t head = 0;
  size_t tail = 0;
  for (size_t c = 0; c < classCount_; ++c) {
    State child = next_[kRoot * classCount_ + c];
    if (child == kRoot) continue;
    failure_[child] = kRoot;
    queue[tail++] = child;
  }
  while (head < tail) {
    State state = queue[head++];
    State fallback = failure_[state];
    lowestIndex_[state] = std::min(lowestIndex_[state], lowestIndex_[fallback]);
    for (size_t c = 0; c < classCount_; ++c) {
      State& child = next_[state * classCount_ + c];
      if (child == kRoot) {
        child = next_[fallback * classCount_ + c];
      } else {
        failure_[child] = next_[fallback * classCount_ + c];
        queue[tail++] = child;
      }
    }
  }
}

void HostMatcher::Build(const HostTable& table) {
  ClassifyBytes(table);
  Clear();
  std::fill(std::begin(firstBytes_), std::end(firstBytes_), false);
  for (int16_t i = 0; i < kHostCount; ++i) {
    const HostEntry& entry = table.entries[i];
    size_t length = NameLength(entry);
    AddName(entry.centerName, length, i);
    if (length == 0) break;  // matches every line: no later entry can win
    firstBytes_[static_cast<unsigned char>(entry.centerName[0])] = true;
  }
  LinkFailures();
}

int16_t HostMatcher::Match(const char* line, size_t length) const {
  if (stateCount_ == 0) return kNoHost;
  const auto* bytes = reinterpret_cast<const unsigned char*>(line);
  int16_t best = lowestIndex_[kRoot];
  size_t i = 0;
  while (i < length && best > 0) {
    if (i + 8 <= length && !AnyStartsName(bytes + i)) {
      i += 8;
      continue;
    }
    if (!firstBytes_[bytes[i]]) {
      ++i;
      continue;
    }
    // Back at the root, no name that began at or before i is under way, and
    // the byte that brought it back starts none: skipping on loses nothing.
    State state = kRoot;
    do {
      state = next_[state * classCount_ + byteClass_[bytes[i]]];
      best = std::min(best, lowestIndex_[state]);
      ++i;
    } while (state != kRoot && i < length && best > 0);
  }
  return best;
}
