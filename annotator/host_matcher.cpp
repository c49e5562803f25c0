// The host search of a log line, plain and as an Aho-Corasick automaton.
// Bytes are unsigned; a Shift-JIS byte is matched like any other, so a name
// may match across a character boundary, as a plain byte search does.
#include "host_matcher.h"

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

void HostMatcher::Clear() {
  stateCount_ = 1;
  std::fill(std::begin(next_[kRoot]), std::end(next_[kRoot]), kRoot);
  lowestIndex_[kRoot] = kNoHost;
  failure_[kRoot] = kRoot;
}

void HostMatcher::AddName(const char* name, size_t length, int16_t index) {
  State state = kRoot;
  for (size_t i = 0; i < length; ++i) {
    unsigned char byte = static_cast<unsigned char>(name[i]);
    // Only the root is never a child, so kRoot marks a missing trie edge.
    if (next_[state][byte] == kRoot) {
      State child = static_cast<State>(stateCount_++);
      std::fill(std::begin(next_[child]), std::end(next_[child]), kRoot);
      lowestIndex_[child] = kNoHost;
      next_[state][byte] = child;
    }
    state = next_[state][byte];
  }
  // Names come in index order, so the first of equal names keeps its place.
  lowestIndex_[state] = std::min(lowestIndex_[state], index);
}

// Breadth first, so a state's failure target is complete before the state.
void HostMatcher::LinkFailures() {
  State queue[kMaxStates];
  size_t head = 0;
  size_t tail = 0;
  for (State& child : next_[kRoot]) {
    if (child == kRoot) continue;
    failure_[child] = kRoot;
    queue[tail++] = child;
  }
  while (head < tail) {
    State state = queue[head++];
    State fallback = failure_[state];
    lowestIndex_[state] = std::min(lowestIndex_[state], lowestIndex_[fallback]);
    for (size_t byte = 0; byte < 256; ++byte) {
      State child = next_[state][byte];
      if (child == kRoot) {
        next_[state][byte] = next_[fallback][byte];
      } else {
        failure_[child] = next_[fallback][byte];
        queue[tail++] = child;
      }
    }
  }
}

void HostMatcher::Build(const HostTable& table) {
  Clear();
  for (int16_t i = 0; i < kHostCount; ++i) {
    const HostEntry& entry = table.entries[i];
    AddName(entry.centerName, NameLength(entry), i);
  }
  LinkFailures();
}

int16_t HostMatcher::Match(const char* line, size_t length) const {
  if (stateCount_ == 0) return kNoHost;
  State state = kRoot;
  int16_t best = lowestIndex_[kRoot];
  for (size_t i = 0; i < length && best > 0; ++i) {
    state = next_[state][static_cast<unsigned char>(line[i])];
    best = std::min(best, lowestIndex_[state]);
  }
  return best;
}
