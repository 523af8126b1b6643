// What N panels cost one database server: N connections made as the panel makes them, each running
// the order statement every 3.5 s with the runs spread evenly over the interval, for a window of
// seconds. Measured on the server's process: its CPU time over the window beyond what it spends
// idle (per second, per statement), and the memory the N open connections take. The table holds --rows orders, 3 of
// them flagged; each configuration runs without and with the recommended index.
//
//   MYSQL_UNIX_PORT=<socket> painel_bench_panels --server-pid PID [--panels 100,1000]
//       [--unindexed-panels 100] [--rows 100000] [--window 35]      (0 panels: none of that kind)
// Prints one Markdown table.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "ZConnection.h"

namespace {

using Clock = std::chrono::steady_clock;
const char* const Database = "PAINEL_BENCH_PANELS";
constexpr auto Interval = std::chrono::milliseconds(3500);

struct Options {
  long serverPid = 0;
  std::vector<int> panels{100, 1000};
  std::vector<int> unindexedPanels{100};
  int rows = 100000;
  int windowSeconds = 35;
};

std::vector<int> Numbers(const char* list) {
  std::vector<int> numbers;
  std::stringstream in(list);
  for (std::string item; std::getline(in, item, ',');)
    if (std::stoi(item) > 0) numbers.push_back(std::stoi(item));
  return numbers;
}

// The server's CPU time so far, in seconds, and its resident memory, in KiB.
double ServerCpuSeconds(long pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), {});
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::vector<std::string> values{std::istream_iterator<std::string>(fields), {}};
  // utime and stime are fields 14 and 15; values[0] is field 3.
  return (std::stod(values.at(11)) + std::stod(values.at(12))) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// A number of the server's /proc status, such as "VmRSS" (KiB) or "Threads".
long ServerStatus(long pid, const std::string& name) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
  return 0;
}

struct Result {
  int panels;
  bool indexed;
  double statementsPerSecond;
  double cpuPercent;
  double cpuPerStatementUs;
  double medianRoundTripUs;
  double memoryPerPanelKib;
  long serverThreads;
  bool keptUp;
};

Result Measure(const Options& options, int panels, bool indexed) {
  const long before = ServerStatus(options.serverPid, "VmRSS");
  std::vector<std::unique_ptr<TZConnection>> connections;
  for (int i = 0; i < panels; ++i) {
    auto connection = std::make_unique<TZConnection>();
    connection->HostName = "localhost";
    connection->User = "root";
    connection->Database = Database;
    connection->SetConnected(true);
    connections.push_back(std::move(connection));
  }
  const long open = ServerStatus(options.serverPid, "VmRSS");
  const long threads = ServerStatus(options.serverPid, "Threads");
  // What the server spends with nothing to do (its own background threads), taken off below.
  constexpr auto IdleWindow = std::chrono::seconds(5);
  const double idleBefore = ServerCpuSeconds(options.serverPid);
  std::this_thread::sleep_for(IdleWindow);
  const double idlePerSecond =
      (ServerCpuSeconds(options.serverPid) - idleBefore) / std::chrono::duration<double>(IdleWindow).count();

  const std::string statement = std::string(bench::OrderQuery) + "\r\n";
  const auto slot = std::chrono::duration_cast<Clock::duration>(Interval) / panels;
  const auto start = Clock::now(), end = start + std::chrono::seconds(options.windowSeconds);
  const double cpuBefore = ServerCpuSeconds(options.serverPid);
  std::vector<double> roundTrips;
  long long next = 0;
  for (auto due = start; due < end; due += slot, ++next) {
    std::this_thread::sleep_until(due);
    const auto sent = Clock::now();
    connections[static_cast<std::size_t>(next % panels)]->Execute(statement);
    roundTrips.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const double cpu = std::max(0.0, ServerCpuSeconds(options.serverPid) - cpuBefore - idlePerSecond * seconds);
  std::nth_element(roundTrips.begin(), roundTrips.begin() + static_cast<long>(roundTrips.size() / 2), roundTrips.end());
  const double wanted = panels / std::chrono::duration<double>(Interval).count();
  const double achieved = static_cast<double>(roundTrips.size()) / seconds;
  return {panels,
          indexed,
          achieved,
          100 * cpu / seconds,
          1e6 * cpu / static_cast<double>(roundTrips.size()),
          roundTrips[roundTrips.size() / 2],
          static_cast<double>(open - before) / panels,
          threads,
          achieved >= 0.97 * wanted};
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--server-pid") == 0) options.serverPid = std::stol(argv[i + 1]);
    if (std::strcmp(argv[i], "--panels") == 0) options.panels = Numbers(argv[i + 1]);
    if (std::strcmp(argv[i], "--unindexed-panels") == 0) options.unindexedPanels = Numbers(argv[i + 1]);
    if (std::strcmp(argv[i], "--rows") == 0) options.rows = std::stoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--window") == 0) options.windowSeconds = std::stoi(argv[i + 1]);
  }
  if (options.serverPid <= 0) {
    std::fprintf(stderr, "usage: painel_bench_panels --server-pid PID [--panels 100,1000] ...\n");
    return 2;
  }
  // One socket per panel.
  rlimit files{};
  ::getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &files);
  try {
    const int most = *std::max_element(options.panels.begin(), options.panels.end());
    bench::Sql("SET GLOBAL max_connections = " + std::to_string(most + 50));
    bench::CreateOrders(Database, options.rows, 3);
    std::vector<Result> results;
    for (const bool indexed : {false, true}) {
      if (indexed)
        bench::Sql(std::string("CREATE INDEX SENHA_PEDIDO_STATUS_DATA_HORA ON ") + Database +
                   ".SENHA_PEDIDO (STATUS, DATA_HORA)");
      for (const int panels : indexed ? options.panels : options.unindexedPanels) {
        std::fprintf(stderr, "painel_bench_panels: %d panels, %s index\n", panels, indexed ? "with" : "without");
        results.push_back(Measure(options, panels, indexed));
      }
    }
    bench::Sql("DROP DATABASE " + std::string(Database));

    std::printf(
        "| panels | index | statements a second | server CPU beyond idle (one core = 100 %%) | CPU a statement | "
        "round trip (median) | server memory a connection | server threads |\n|---|---|---|---|---|---|---|---|\n");
    for (const Result& r : results) {
      std::printf("| %d | %s | %.1f%s | %.1f %% | %.0f µs | %.0f µs | %.0f KiB | %ld |\n", r.panels,
                  r.indexed ? "yes" : "no", r.statementsPerSecond, r.keptUp ? "" : " (falls behind)", r.cpuPercent,
                  r.cpuPerStatementUs, r.medianRoundTripUs, r.memoryPerPanelKib, r.serverThreads);
    }
    std::printf("\n%d orders in SENHA_PEDIDO (3 flagged), the server reached through its socket, %d s a row.\n",
                options.rows, options.windowSeconds);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "painel_bench_panels: %s\n", error.what());
    return 1;
  }
  return 0;
}
