// Async-signal-safe by construction: the handlers store numbers, call the
// registered clean-ups, unlink one path and raise the signal again.
#include "signals/interrupt.h"

#include <limits.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <initializer_list>

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kAbruptSignals[] = {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU};
constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};

volatile std::sig_atomic_t pendingSignal = 0;
volatile std::sig_atomic_t resized = 0;

constexpr int kMaxCleanUps = 4;
void (*volatile cleanUps[kMaxCleanUps])() = {};
volatile std::sig_atomic_t cleanUpCount = 0;

char temporaryPath[PATH_MAX];
volatile std::sig_atomic_t hasTemporary = 0;

void RecordSignal(int number) { pendingSignal = number; }
void RecordResize(int) { resized = 1; }

void EndAbruptly(int number) {
  for (int i = 0; i < cleanUpCount; ++i) cleanUps[i]();
  if (hasTemporary != 0) unlink(temporaryPath);
  std::signal(number, SIG_DFL);
  raise(number);  // taken with the default action once the handler returns
}

bool IgnoredAtStart(int number) {
  struct sigaction current {};
  return sigaction(number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void Install(int number, void (*handler)(int), const sigset_t& mask) {
  if (IgnoredAtStart(number)) return;
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = mask;
  action.sa_flags = 0;
  sigaction(number, &action, nullptr);
}

}  // namespace

void InstallSignalPolicy() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // One abrupt end at a time: the first signal's clean-ups run to the end.
  sigset_t abrupt;
  sigemptyset(&abrupt);
  for (int number : kAbruptSignals) sigaddset(&abrupt, number);
  sigset_t none;
  sigemptyset(&none);
  for (int number : kStopSignals) Install(number, RecordSignal, none);
  for (int number : kAbruptSignals) Install(number, EndAbruptly, abrupt);
  for (int number : kIgnoredSignals) std::signal(number, SIG_IGN);
}

int PendingSignal() { return pendingSignal; }

void AtAbruptEnd(void (*cleanUp)()) {
  if (cleanUpCount >= kMaxCleanUps) return;
  cleanUps[cleanUpCount] = cleanUp;
  cleanUpCount = cleanUpCount + 1;
}

void RemoveOnAbruptEnd(const char* path) {
  hasTemporary = 0;
  if (path == nullptr || std::strlen(path) >= sizeof temporaryPath) return;
  std::strcpy(temporaryPath, path);
  hasTemporary = 1;
}

void InstallResizeHandler() {
  struct sigaction action {};
  action.sa_handler = RecordResize;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &action, nullptr);
}

bool ResizePending() { return resized != 0; }

bool TakeResize() {
  if (resized == 0) return false;
  resized = 0;
  return true;
}
