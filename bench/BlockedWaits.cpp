// How long one database call blocks the program's thread during a fault, through the panel's own
// connection (bounded waits) or through a bare C API connection with the client library's defaults
// (no bounds), so that bench/blocked-waits can put both side by side.
//
//   painel_bench_blocked panel|bare connect|query HOST DATABASE
//
// connect: times one connect to HOST. query: connects, prints "connected", waits for a line on
// standard input (the fault is started meanwhile), then times one run of the order statement.
// Prints "blocked SECONDS: OUTCOME".
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>

#include "BenchSupport.h"
#include "dmDados.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Bare {
  bench::Connection handle{mysql_init(nullptr)};
  std::string Connect(const std::string& host, const std::string& database) {
    const unsigned connectTimeout = 0;  // as the panel asked before the bounds: the system's own
    mysql_options(handle.get(), MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);
    mysql_options(handle.get(), MYSQL_SET_CHARSET_NAME, "latin1");
    if (!mysql_real_connect(handle.get(), host.c_str(), "root", "", database.c_str(), 3306, nullptr, 0))
      return mysql_error(handle.get());
    return "connected";
  }
  std::string Query() {
    if (mysql_query(handle.get(), bench::OrderQuery) != 0) return mysql_error(handle.get());
    if (MYSQL_RES* result = mysql_store_result(handle.get())) mysql_free_result(result);
    return "answered";
  }
};

struct Panel {
  TDados dados;
  std::string Connect(const std::string& host, const std::string& database) {
    dados.Conexao.HostName = host;
    dados.Conexao.Database = database;
    try {
      dados.Conexao.SetConnected(true);
      return "connected";
    } catch (const Exception& error) {
      return error.Message();
    }
  }
  std::string Query() {
    try {
      dados.qManut.Open();
      dados.qManut.Refresh();
      return "answered";
    } catch (const Exception& error) {
      return error.Message();
    }
  }
};

template <typename Client>
int Measure(const std::string& what, const std::string& host, const std::string& database) {
  Client client;
  std::string outcome;
  auto start = Clock::now();
  if (what == "connect") {
    outcome = client.Connect(host, database);
  } else {
    if (const std::string connected = client.Connect(host, database); connected != "connected") {
      std::cerr << "cannot connect: " << connected << '\n';
      return 1;
    }
    std::cout << "connected" << std::endl;
    std::string line;
    std::getline(std::cin, line);
    start = Clock::now();
    outcome = client.Query();
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("blocked %.1f: %s\n", seconds, outcome.c_str());
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 5) {
    std::cerr << "usage: painel_bench_blocked panel|bare connect|query HOST DATABASE\n";
    return 2;
  }
  const std::string client = argv[1], what = argv[2];
  return client == "panel" ? Measure<Panel>(what, argv[3], argv[4]) : Measure<Bare>(what, argv[3], argv[4]);
}
