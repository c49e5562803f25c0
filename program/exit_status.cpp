/*
 * Ends the process without unwinding the stack, so destructors of the callers' locals do not run.
 */
#include "program/exit_status.h"

#include <cstdlib>

void EndProgram(int status) { std::exit(status); }
