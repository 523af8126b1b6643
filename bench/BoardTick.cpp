// A refresh that changes what the screen shows, through the panel's own tick on Qt's offscreen
// platform at 1920 x 1080 against the private server: `described`, the four described cells, all
// four changing at every tick; `fit`, the same in the fit layout; `board` ([Display] Layout=fit, Preparing, Called=5), the four ready
// cells, twelve orders being prepared and the numbers called all changing at every tick. Between
// ticks, untimed, one UPDATE swaps which orders are at which status. Prints the mean of the timed
// ticks in microseconds; bench/board runs the two kinds in turn.
//
//   MYSQL_UNIX_PORT=<socket> painel_bench_boardtick described|fit|board TICKS
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "BenchSupport.h"

namespace {

const char* const Database = "PAINEL_BENCH_BOARDTICK";

// Two sets of four ready orders and two of twelve being prepared; `turn` says which of each shows.
const char* const Swap =
    "UPDATE SENHA_PEDIDO SET STATUS = CASE WHEN ID_SENHA <= 4 THEN IF(@turn, 'TELA', 'PRONTO') "
    "WHEN ID_SENHA <= 8 THEN IF(@turn, 'PRONTO', 'TELA') WHEN ID_SENHA <= 20 THEN IF(@turn, 'PREPARO', 'PRONTO') "
    "ELSE IF(@turn, 'PRONTO', 'PREPARO') END";

}  // namespace

int main(int argc, char** argv) {
  const std::string kind = argc == 3 ? argv[1] : "";
  const char* settings = kind == "described"   ? ""
                         : kind == "fit"       ? "[Display]\nLayout=fit\n"
                         : kind == "board"     ? "[Display]\nLayout=fit\nPreparing=PREPARO\nCalled=5\n"
                         : kind == "preparing" ? "[Display]\nLayout=fit\nPreparing=PREPARO\n"
                         : kind == "called"    ? "[Display]\nLayout=fit\nCalled=5\n"
                         : kind == "six"       ? "[Display]\nLayout=fit\nCells=6\n"
                                               : nullptr;
  if (!settings) {
    std::fprintf(stderr, "usage: painel_bench_boardtick described|fit|board TICKS\n");
    return 2;
  }
  const int ticks = std::atoi(argv[2]);
  try {
    bench::Sql("DROP DATABASE IF EXISTS " + std::string(Database) + "; CREATE DATABASE " + Database +
               " CHARACTER SET latin1");
    bench::Connection handle = bench::Connect(Database);
    bench::Sql(handle.get(),
               "CREATE TABLE SENHA_PEDIDO (ID_SENHA INT NOT NULL AUTO_INCREMENT PRIMARY KEY, PEDIDO VARCHAR(20), "
               "DATA_HORA DATETIME NOT NULL, STATUS VARCHAR(10) NOT NULL, KEY SENHA_PEDIDO_STATUS_DATA_HORA (STATUS, "
               "DATA_HORA));"
               "INSERT INTO SENHA_PEDIDO (PEDIDO, DATA_HORA, STATUS) SELECT 100 + seq, '2026-01-01' + INTERVAL seq "
               "MINUTE, 'PRONTO' FROM seq_1_to_32");
    const bench::OffscreenPanel panel(Database, settings, 1920, 1080);
    double total = 0;
    for (int i = -2; i < ticks; ++i) {
      bench::Sql(handle.get(), "SET @turn = " + std::to_string(i % 2 == 0) + "; " + Swap);
      const auto start = std::chrono::steady_clock::now();
      bench::OffscreenPanel::Tick();
      const auto took = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
      if (i >= 0) total += took;  // the first two fill the cells and the numbers called
    }
    std::printf("%s tick_us=%.1f cells=%s\n", kind.c_str(), total / ticks, bench::OffscreenPanel::Cells().c_str());
    bench::Sql("DROP DATABASE " + std::string(Database));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "painel_bench_boardtick: %s\n", error.what());
    return 1;
  }
  return 0;
}
