/*
 * Counts the cores in the process's affinity mask; if that cannot be read, the fallback is at
 * least 1, since hardware_concurrency may return 0.
 */
#include "hosttable/progress_wait.h"

#include <sched.h>

#include <algorithm>

size_t UsableCores() {
  cpu_set_t cores;
  if (sched_getaffinity(0, sizeof cores, &cores) == 0) return static_cast<size_t>(CPU_COUNT(&cores));
  return std::max(1u, std::thread::hardware_concurrency());
}
