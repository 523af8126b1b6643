// The panel's order query as SENHA_PEDIDO grows (10^4, 10^5, 10^6 rows, only the 3 newest flagged
// 'TELA'), without and then with an index on (STATUS, DATA_HORA): the time of one round trip of the
// statement (query, stored result, rows fetched) over the socket. The table is filled from the
// Sequence engine in one INSERT ... SELECT; each benchmark's label is the server's plan (EXPLAIN).
//
//   MYSQL_UNIX_PORT=<socket> painel_bench_scale [--max-rows 1000000] [Google Benchmark flags]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "BenchSupport.h"

namespace {

const char* const Database = "PAINEL_BENCH_SCALE";

// What the table holds now, so that each size is filled and indexed once, whatever the repetitions.
long filledRows = 0;
bool indexed = false;
MYSQL* connection = nullptr;

void Prepare(long rows, bool index) {
  if (rows != filledRows || (indexed && !index)) {
    std::fprintf(stderr, "painel_bench_scale: filling %ld rows\n", rows);
    bench::Sql(connection,
               "DROP TABLE IF EXISTS SENHA_PEDIDO; CREATE TABLE SENHA_PEDIDO (ID_SENHA INT NOT NULL AUTO_INCREMENT "
               "PRIMARY KEY, PEDIDO VARCHAR(20), DATA_HORA DATETIME NOT NULL, STATUS VARCHAR(10) NOT NULL);"
               "INSERT INTO SENHA_PEDIDO (PEDIDO, DATA_HORA, STATUS) SELECT seq, '2020-01-01' + INTERVAL seq "
               "MINUTE, IF(seq > " +
                   std::to_string(rows - 3) + ", 'TELA', 'PRONTO') FROM seq_1_to_" + std::to_string(rows) +
                   "; ANALYZE TABLE SENHA_PEDIDO");
    filledRows = rows;
    indexed = false;
  }
  if (index && !indexed) {
    bench::Sql(connection,
               "ALTER TABLE SENHA_PEDIDO ADD KEY SENHA_PEDIDO_STATUS_DATA_HORA (STATUS, DATA_HORA);"
               "ANALYZE TABLE SENHA_PEDIDO");
    indexed = true;
  }
}

// The server's plan in one line without commas (Google Benchmark's CSV does not quote labels).
std::string Plan() {
  const std::string explain = std::string("EXPLAIN ") + bench::OrderQuery;
  if (mysql_query(connection, explain.c_str()) != 0) return mysql_error(connection);
  MYSQL_RES* result = mysql_store_result(connection);
  std::string plan;
  const unsigned columns = mysql_num_fields(result);
  const MYSQL_FIELD* fields = mysql_fetch_fields(result);
  if (MYSQL_ROW row = mysql_fetch_row(result)) {
    for (unsigned i = 0; i < columns; ++i) {
      const std::string name = fields[i].name;
      if (name == "type" || name == "key" || name == "rows" || name == "Extra")
        plan += (plan.empty() ? "" : " ") + name + "=" + (row[i] ? row[i] : "NULL");
    }
  }
  mysql_free_result(result);
  std::replace(plan.begin(), plan.end(), ',', ';');
  return plan;
}

void OrderQuery(benchmark::State& state) {
  try {
    Prepare(state.range(0), state.range(1) != 0);
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
    return;
  }
  long rows = 0;
  for (auto _ : state) {
    if ((rows = bench::RoundTrip(connection, bench::OrderQuery)) < 0) {
      state.SkipWithError(mysql_error(connection));
      return;
    }
  }
  if (rows != 3) state.SkipWithError("the query did not return the 3 flagged rows");
  state.SetLabel(Plan());
}

}  // namespace

int main(int argc, char** argv) {
  long maxRows = 1000000;
  std::vector<char*> arguments;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--max-rows") == 0 && i + 1 < argc) {
      maxRows = std::strtol(argv[++i], nullptr, 10);
    } else {
      arguments.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(arguments.size());
  arguments.push_back(nullptr);
  benchmark::Initialize(&count, arguments.data());
  try {
    bench::Sql("DROP DATABASE IF EXISTS " + std::string(Database) + "; CREATE DATABASE " + Database +
               " CHARACTER SET latin1");
    bench::Connection handle = bench::Connect(Database);
    connection = handle.get();
    for (long rows = 10000; rows <= maxRows; rows *= 10) {
      for (int index : {0, 1}) {
        benchmark::RegisterBenchmark("OrderQuery", OrderQuery)
            ->Args({rows, index})
            ->ArgNames({"rows", "index"})
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime()
            ->ComputeStatistics("min", bench::Min)
            ->ComputeStatistics("max", bench::Max);
      }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::Sql(connection, "DROP DATABASE " + std::string(Database));
    connection = nullptr;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "painel_bench_scale: %s\n", error.what());
    return 1;
  }
  return 0;
}
