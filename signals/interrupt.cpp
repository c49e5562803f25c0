// Async-signal-safe by construction: the handlers store numbers, call the
// registered clean-ups, unlink one path and raise the signal again.
#include "signals/interrupt.h"

#include <limits.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <initializer_list>

namespace resize_signal {

volatile std::sig_atomic_t resized = 0;

}  // namespace resize_signal

using resize_signal::resized;

namespace {

// What each signal does, by its number: the table signals/interrupt.h
// describes. The real-time signals, SIGRTMIN to SIGRTMAX, all end the
// program at once; 32 and 33 belong to the C library.
enum class Action {
  AskToStop,  // recorded; the program ends with 128 + the number
  EndAtOnce,  // clean-ups in the handler, then the signal again
  Crash,      // the same, from a fault or abort(); see EndAfterCrash
  Ignore,     // the failing call reports it
  Default,    // its own action: nothing, a stop, or it cannot be caught
};

struct Rule {
  int number;
  Action action;
};

constexpr Rule kSignalTable[] = {
    {SIGHUP, Action::AskToStop},   {SIGINT, Action::AskToStop},    {SIGQUIT, Action::EndAtOnce},
    {SIGILL, Action::Crash},       {SIGTRAP, Action::EndAtOnce},   {SIGABRT, Action::Crash},
    {SIGBUS, Action::Crash},       {SIGFPE, Action::Crash},        {SIGKILL, Action::Default},
    {SIGUSR1, Action::EndAtOnce},  {SIGSEGV, Action::Crash},       {SIGUSR2, Action::EndAtOnce},
    {SIGPIPE, Action::Ignore},     {SIGALRM, Action::EndAtOnce},   {SIGTERM, Action::AskToStop},
    {SIGSTKFLT, Action::EndAtOnce}, {SIGCHLD, Action::Default},    {SIGCONT, Action::Default},
    {SIGSTOP, Action::Default},    {SIGTSTP, Action::Default},     {SIGTTIN, Action::Default},
    {SIGTTOU, Action::Default},    {SIGURG, Action::Default},      {SIGXCPU, Action::EndAtOnce},
    {SIGXFSZ, Action::Ignore},     {SIGVTALRM, Action::EndAtOnce}, {SIGPROF, Action::EndAtOnce},
    {SIGWINCH, Action::Default},   {SIGIO, Action::EndAtOnce},     {SIGPWR, Action::EndAtOnce},
    {SIGSYS, Action::EndAtOnce},
};

volatile std::sig_atomic_t pendingSignal = 0;

constexpr int kMaxCleanUps = 4;
void (*volatile cleanUps[kMaxCleanUps])() = {};
volatile std::sig_atomic_t cleanUpCount = 0;

char temporaryPath[PATH_MAX];
volatile std::sig_atomic_t hasTemporary = 0;

void RecordSignal(int number) { pendingSignal = number; }
void RecordResize(int) { resized = 1; }

void RunCleanUps() {
  for (int i = 0; i < cleanUpCount; ++i) cleanUps[i]();
  if (hasTemporary != 0) unlink(temporaryPath);
}

void EndAbruptly(int number) {
  RunCleanUps();
  std::signal(number, SIG_DFL);
  raise(number);  // taken with the default action once the handler returns
}

// What a crash signal did before the policy: a sanitizer's report, say.
struct sigaction crashBefore[NSIG];

// A fault the kernel found comes again when the handler returns: it then
// goes to what handled it before, a sanitizer's report, or to the default.
// A crash signal sent by kill(2) or raise(3) (abort) is raised again.
void EndAfterCrash(int number, siginfo_t* info, void*) {
  RunCleanUps();
  const bool fromKernel = info != nullptr && info->si_code > 0;
  const bool handledBefore = crashBefore[number].sa_handler != SIG_DFL && crashBefore[number].sa_handler != SIG_IGN;
  if (fromKernel && handledBefore) {
    sigaction(number, &crashBefore[number], nullptr);
    return;
  }
  std::signal(number, SIG_DFL);
  raise(number);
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

void InstallCrash(int number, const sigset_t& mask) {
  if (IgnoredAtStart(number)) return;
  struct sigaction action {};
  action.sa_sigaction = EndAfterCrash;
  action.sa_mask = mask;
  action.sa_flags = SA_SIGINFO;
  sigaction(number, &action, &crashBefore[number]);
}

}  // namespace

void InstallSignalPolicy() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // One abrupt end at a time: the first signal's clean-ups run to the end.
  sigset_t abrupt;
  sigemptyset(&abrupt);
  for (const Rule& rule : kSignalTable) {
    if (rule.action == Action::EndAtOnce || rule.action == Action::Crash) sigaddset(&abrupt, rule.number);
  }
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) sigaddset(&abrupt, number);
  sigset_t none;
  sigemptyset(&none);
  for (const Rule& rule : kSignalTable) {
    switch (rule.action) {
      case Action::AskToStop:
        Install(rule.number, RecordSignal, none);
        break;
      case Action::EndAtOnce:
        Install(rule.number, EndAbruptly, abrupt);
        break;
      case Action::Crash:
        InstallCrash(rule.number, abrupt);
        break;
      case Action::Ignore:
        std::signal(rule.number, SIG_IGN);
        break;
      case Action::Default:
        break;
    }
  }
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) Install(number, EndAbruptly, abrupt);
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

bool TakeResize() {
  if (resized == 0) return false;
  resized = 0;
  return true;
}
