/*
 * Prints the milliseconds of the monotonic clock since the start given in the environment.
 */
#include "StartupTrace.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "DecimalText.h"

void TraceStartup(const char* step) {
  // Read once, at the first call; later calls reuse the result.
  static const char* const from = std::getenv("PAINEL_TRACE_FROM");
  if (!from) return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const double ms = now.tv_sec * 1e3 + now.tv_nsec / 1e6 - DecimalValue(from).value_or(0);
  std::fprintf(stderr, "trace: %s %s\n", step, DecimalText(ms, 1).c_str());
}
