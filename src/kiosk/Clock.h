// Milliseconds on the monotonic clock, which no change of the time of day moves.
#pragma once

#include <time.h>

inline long long MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}
