// terminfo through ncurses' low-level calls only; term.h's macros stay here.
#include "console/terminal_keys.h"

// term.h last: it defines macros with everyday names.
#include <term.h>

namespace {

struct KeyCapability {
  const char* name;
  KeyCode code;
};

constexpr KeyCapability kKeyCapabilities[] = {
    {"kcuu1", kKeyUp},     {"kcud1", kKeyDown},     {"kcub1", kKeyLeft}, {"kcuf1", kKeyRight},
    {"kich1", kKeyIns},    {"knp", kKeyRollUp},     {"kpp", kKeyRollDown}, {"kf1", kKeyHelp},
    {"khlp", kKeyHelp},    {"kf10", kKeyF10},       {"kent", kKeyReturn},
};

}  // namespace

void ReadTerminalKeys(int fd, TerminalKeys& keys) {
  if (cur_term == nullptr) {
    int status = 0;
    if (setupterm(nullptr, fd, &status) != 0 || status != 1) return;
  }
  for (const KeyCapability& capability : kKeyCapabilities) {
    const char* value = tigetstr(capability.name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) continue;
    keys.Add(value, capability.code);
  }
}
