// ratemark: prices the new calls of ACCESS.LOG in the current directory.
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "annotator/ratemark.h"
#include "console/console.h"
#include "program/failure_report.h"
#include "program/program_info.h"
#include "signals/interrupt.h"

namespace {

constexpr const char kUsage[] = R"(Usage: ratemark [1]
Prices the new calls in the access log of the terminal program ZQT, in the
current directory: reads the host table HOST.DAT, appends a 9-byte charge
field to each call of ACCESS.LOG not priced before, shows today's calls,
prints the access time and the amount of each billing month, and puts the
annotated log in the place of ACCESS.LOG.

Arguments:
  1           show every call, not only today's (any other is ignored)
  --help, -h  show this text and end (only as the one argument)
  --version   show the version and end (only as the one argument)

Files, in the current directory, in any case when there is no upper-case one:
  HOST.DAT    the host table that hostset writes; read
  ACCESS.LOG  the access log; read, then replaced by the annotated copy
  ACCESS.TEL  the annotated copy while the run lasts

Exit codes: 0 the log is annotated; 1 HOST.DAT or ACCESS.LOG cannot be
read or ACCESS.TEL cannot be written, and the log is kept as it was (a
line on standard error says why); 128 + the signal's number after Ctrl-C,
kill or a hang-up.
)";

RatemarkRun run;  // fixed-size, about a megabyte: not on the stack

// Every argument but a first "1" is ignored, as on the old command line; a
// directory among them was likely meant as the place to work, so the user
// is told where the work is done instead.
void SayDirectoriesAreNotRead(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (i == 1 && std::strcmp(argv[i], "1") == 0) continue;
    struct stat status{};
    if (stat(argv[i], &status) != 0 || !S_ISDIR(status.st_mode)) continue;
    const std::string line = "ratemark: " + EscapedPath(argv[i]) +
                             " is not read: ratemark works on HOST.DAT and ACCESS.LOG in the current directory\n";
    WriteToStandardError(line);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (auto info = RequestedInfo(argc, argv, kUsage, "ratemark " PROGRAM_VERSION "\n")) {
    return WriteInfo("ratemark", *info);
  }
  SayDirectoriesAreNotRead(argc, argv);
  InstallSignalPolicy();
  StartFailureReports("ratemark");  // before the console, so its lines come after the console's end
  StartConsole();
  return RunRatemark(run, argc, argv);
}
