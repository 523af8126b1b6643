// Resident memory of the real panel (offscreen, real data module, private MariaDB server) over a
// long run of ticks driven as fast as they go through TfrmSenha::Timer2Timer. Every tenth tick the
// oldest flagged order gets a new number and moves to the end, so the cells change and the window
// repaints, as on a busy day. Prints VmRSS after start and every --every ticks, then a summary.
// Small runs serve valgrind's leak check.
//
//   MYSQL_UNIX_PORT=<socket> painel_bench_memory [--ticks 20000] [--every 2000]
//   MYSQL_UNIX_PORT=<socket> valgrind --leak-check=full --error-exitcode=9 painel_bench_memory --ticks 2000
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "BenchSupport.h"

namespace {

const char* const Database = "PAINEL_BENCH_MEMORY";
constexpr int ChangeEvery = 10;

long Option(int argc, char** argv, const char* name, long fallback) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return std::strtol(argv[i + 1], nullptr, 10);
  return fallback;
}

}  // namespace

int main(int argc, char** argv) {
  const long ticks = Option(argc, argv, "--ticks", 20000);
  const long every = std::max(1L, Option(argc, argv, "--every", 2000));
  try {
    bench::CreateOrders(Database, 10, 4);
    bench::Connection writer = bench::Connect(Database);
    std::vector<std::pair<long, long>> samples;
    {
      bench::OffscreenPanel panel(Database);
      const long start = bench::ResidentKib();
      std::printf("memory_start_kib=%ld\n", start);
      for (long tick = 1; tick <= ticks; ++tick) {
        if (tick % ChangeEvery == 0) {
          bench::Sql(writer.get(), "UPDATE SENHA_PEDIDO SET PEDIDO = '" + std::to_string(1000 + tick) +
                                       "', DATA_HORA = '2026-01-02' + INTERVAL " + std::to_string(tick) +
                                       " SECOND WHERE STATUS = 'TELA' ORDER BY DATA_HORA LIMIT 1");
        }
        bench::OffscreenPanel::Tick();
        if (tick % every == 0) {
          samples.emplace_back(tick, bench::ResidentKib());
          std::printf("memory_sample ticks=%ld kib=%ld cells=%s\n", tick, samples.back().second,
                      bench::OffscreenPanel::Cells().c_str());
          std::fflush(stdout);
        }
      }
    }
    if (!samples.empty()) {
      long max = 0;
      for (const auto& s : samples) max = std::max(max, s.second);
      std::printf("memory_first_kib=%ld\nmemory_last_kib=%ld\nmemory_max_kib=%ld\nmemory_growth_kib=%ld\n",
                  samples.front().second, samples.back().second, max, samples.back().second - samples.front().second);
    }
    std::printf("memory_ticks=%ld\n", ticks);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "painel_bench_memory: %s\n", error.what());
    return 1;
  }
  return 0;
}
