// Where the time of a start goes, for a benchmark: when PAINEL_TRACE_FROM holds the moment the
// program was started (CLOCK_MONOTONIC, in milliseconds, as the benchmark that starts it reads
// that clock), each step of the start writes "trace: <step> <ms since then>" to standard error.
// Without it, nothing is written and the cost is one look at the environment.
#pragma once

void TraceStartup(const char* step);
