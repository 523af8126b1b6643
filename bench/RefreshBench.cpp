// The cost of one refresh of the real panel (TfrmSenha::Timer2Timer with the real data module,
// connected through the settings file beside this program) against a bare MariaDB C API round trip
// of the same statement (mysql_real_query, mysql_store_result, every row fetched, result freed) on
// a connection of the same kind ("localhost", the socket), side by side in one process. The table
// holds 10 orders, 4 of them flagged, so every tick reads 4 rows and changes nothing on screen.
// Paired alternates the two call by call and reports each one's mean (counters tick_us, bare_us):
// on a busy machine both then see the same moments. PanelTick and BareRoundTrip run each alone,
// which also gives each one's CPU time.
//
//   MYSQL_UNIX_PORT=<private server socket> painel_bench_refresh [Google Benchmark flags]
// bench/run runs it with repetitions interleaved at random.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

#include "BenchSupport.h"

namespace {

const char* const Database = "PAINEL_BENCH";
MYSQL* bare = nullptr;

void PanelTick(benchmark::State& state) {
  try {
    for (auto _ : state) bench::OffscreenPanel::Tick();
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
  }
}

bool BareOnce() {
  if (mysql_real_query(bare, bench::OrderQuery, std::strlen(bench::OrderQuery)) != 0) return false;
  MYSQL_RES* result = mysql_store_result(bare);
  while (MYSQL_ROW row = mysql_fetch_row(result)) benchmark::DoNotOptimize(row);
  mysql_free_result(result);
  return true;
}

void BareRoundTrip(benchmark::State& state) {
  for (auto _ : state) {
    if (!BareOnce()) {
      state.SkipWithError(mysql_error(bare));
      break;
    }
  }
}

void Paired(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Clock::duration tick{}, round{};
  bool tickFirst = true;
  try {
    for (auto _ : state) {
      // Each goes first every other time, so neither always follows the other's traffic.
      const auto t0 = Clock::now();
      if (tickFirst) bench::OffscreenPanel::Tick();
      const auto t1 = Clock::now();
      if (!BareOnce()) {
        state.SkipWithError(mysql_error(bare));
        break;
      }
      const auto t2 = Clock::now();
      if (!tickFirst) bench::OffscreenPanel::Tick();
      const auto t3 = Clock::now();
      tick += (t1 - t0) + (t3 - t2);
      round += t2 - t1;
      tickFirst = !tickFirst;
    }
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
    return;
  }
  const auto us = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
  state.counters["tick_us"] = benchmark::Counter(us(tick), benchmark::Counter::kAvgIterations);
  state.counters["bare_us"] = benchmark::Counter(us(round), benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = us(tick) / us(round);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  try {
    bench::CreateOrders(Database, 10, 4);
    bench::OffscreenPanel panel(Database);
    // The first tick opens the query; the benchmark measures the steady state after it.
    bench::OffscreenPanel::Tick();
    if (bench::OffscreenPanel::Cells() != "101 102 103 104") {
      std::fprintf(stderr, "painel_bench_refresh: the panel shows '%s'\n", bench::OffscreenPanel::Cells().c_str());
      return 1;
    }
    bench::Connection connection = bench::Connect(Database, false);
    bare = connection.get();

    for (auto* b :
         {benchmark::RegisterBenchmark("Paired", Paired), benchmark::RegisterBenchmark("PanelTick", PanelTick),
          benchmark::RegisterBenchmark("BareRoundTrip", BareRoundTrip)}) {
      b->Unit(benchmark::kMicrosecond)
          ->UseRealTime()
          ->ComputeStatistics("min", bench::Min)
          ->ComputeStatistics("max", bench::Max);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bare = nullptr;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "painel_bench_refresh: %s\n", error.what());
    return 1;
  }
  return 0;
}
