/*
 * Prints the milliseconds from PAINEL_TRACE_FROM to now for each step, looking the variable up
 * only at the first call.
 */
#include "StartupTrace.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>

void TraceStartup(const char* step) {
  static const char* const from = std::getenv("PAINEL_TRACE_FROM");
  if (!from) return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const double ms = now.tv_sec * 1e3 + now.tv_nsec / 1e6 - std::atof(from);
  std::fprintf(stderr, "trace: %s %.1f\n", step, ms);
}
