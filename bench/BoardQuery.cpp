// What the board costs the server: the described statement against the one that reads the orders
// being prepared too, on the same table in the same run (10^5 rows with the recommended index on
// (STATUS, DATA_HORA): 4 flagged 'TELA', 12 'PREPARO', the rest done). Each benchmark says the
// round trip over the socket and, read from the server's own /proc entry (MYSQL_SERVER_PID), the
// server's CPU time a refresh.
//
//   MYSQL_UNIX_PORT=<socket> MYSQL_SERVER_PID=<pid> painel_bench_board [Google Benchmark flags]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "BenchSupport.h"
#include "BoardSettings.h"
#include "OrderQuery.h"

namespace {

const char* const Database = "PAINEL_BENCH_BOARD";
MYSQL* connection = nullptr;

// The server's user and system time so far, in seconds; 0 without its process id.
double ServerCpuSeconds() {
  const char* pid = std::getenv("MYSQL_SERVER_PID");
  if (!pid) return 0;
  std::ifstream stat(std::string("/proc/") + pid + "/stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return double(utime + stime) / double(::sysconf(_SC_CLK_TCK));
}

void Run(benchmark::State& state, const std::string& statement, long expectedRows) {
  long rows = 0;
  const double before = ServerCpuSeconds();
  for (auto _ : state) {
    if ((rows = bench::RoundTrip(connection, statement)) < 0) {
      state.SkipWithError(mysql_error(connection));
      return;
    }
  }
  if (rows != expectedRows) state.SkipWithError("the statement did not return the rows expected");
  state.counters["server_us"] = benchmark::Counter((ServerCpuSeconds() - before) * 1e6 / double(state.iterations()));
}

void Described(benchmark::State& state) {
  Run(state, OrderStatement, 4);
}
void Board(benchmark::State& state) {
  Run(state, BoardStatementFor(4, "PREPARO", PreparingRowsRead), 16);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  try {
    bench::Sql("DROP DATABASE IF EXISTS " + std::string(Database) + "; CREATE DATABASE " + Database +
               " CHARACTER SET latin1");
    bench::Connection handle = bench::Connect(Database);
    connection = handle.get();
    bench::Sql(connection,
               "CREATE TABLE SENHA_PEDIDO (ID_SENHA INT NOT NULL AUTO_INCREMENT PRIMARY KEY, PEDIDO VARCHAR(20), "
               "DATA_HORA DATETIME NOT NULL, STATUS VARCHAR(10) NOT NULL, KEY SENHA_PEDIDO_STATUS_DATA_HORA (STATUS, "
               "DATA_HORA));"
               "INSERT INTO SENHA_PEDIDO (PEDIDO, DATA_HORA, STATUS) SELECT seq, '2020-01-01' + INTERVAL seq MINUTE, "
               "CASE WHEN seq > 99996 THEN 'TELA' WHEN seq > 99984 THEN 'PREPARO' ELSE 'PRONTO' END FROM "
               "seq_1_to_100000; ANALYZE TABLE SENHA_PEDIDO");
    // Alternating, so that both meet the same machine.
    for (int round = 0; round < 3; ++round) {
      benchmark::RegisterBenchmark("Described", Described)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
      benchmark::RegisterBenchmark("Board", Board)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
    }
    benchmark::RunSpecifiedBenchmarks();
    bench::Sql("DROP DATABASE " + std::string(Database));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "painel_bench_board: %s\n", error.what());
    return 1;
  }
  benchmark::Shutdown();
  return 0;
}
