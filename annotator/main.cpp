// ratemark: prices the new calls of ACCESS.LOG in the current directory.
#include "console/console.h"
#include "signals/interrupt.h"
#include "annotator/ratemark.h"

namespace {
RatemarkRun run;  // fixed-size, about a megabyte: not on the stack
}

int main(int argc, char** argv) {
  InstallInterruptHandlers();
  StartConsole();
  return RunRatemark(run, argc, argv);
}
