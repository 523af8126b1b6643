// What the benchmarks share: root connections to the private MariaDB server through its socket
// (the client library's MYSQL_UNIX_PORT), the settings file beside the running benchmark, resident
// memory, and the real panel on Qt's offscreen platform.
#pragma once

#include <mysql.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class TApplication;

namespace bench {

// The panel's statement, as the data module holds it.
inline constexpr const char* OrderQuery =
    "select * from SENHA_PEDIDO  where STATUS = 'TELA' ORDER BY DATA_HORA  LIMIT 4";

struct Closer {
  void operator()(MYSQL* handle) const { mysql_close(handle); }
};
using Connection = std::unique_ptr<MYSQL, Closer>;

// A root connection with an empty password to "localhost" (the socket), latin1 as the panel asks;
// throws std::runtime_error. `multiStatements` lets Sql run a script in one call; without it the
// connection is made with the panel's flags (none).
Connection Connect(const std::string& database = "", bool multiStatements = true);
// Runs one or more statements, dropping their results; throws std::runtime_error.
void Sql(MYSQL* handle, const std::string& statements);
void Sql(const std::string& statements);

// One round trip of `statement` as the panel makes it: sent, its result stored, every row fetched
// and the result freed; the rows, or -1 when the server refused it (mysql_error says why).
long RoundTrip(MYSQL* handle, const std::string& statement);

// A database `database` with a SENHA_PEDIDO table of `rows` orders, the `flagged` oldest of them
// with STATUS 'TELA', the rest 'PRONTO'.
void CreateOrders(const std::string& database, int rows, int flagged);

// The settings file that the data module reads: beside this program, root, no password; `extra`
// after the connection's sections (optional sections of the site's).
void WriteSettings(const std::string& database, const std::string& extra = "");
void RemoveSettings();

// VmRSS of this process in KiB.
long ResidentKib();

// The program's application object on Qt's offscreen platform with a 1024 x 768 screen (or
// `width` x `height`), its data module connected through the settings file (with `extra` in it)
// and the panel window shown; the refresh timer is stopped so that only the ticks the benchmark
// drives run.
class OffscreenPanel {
 public:
  explicit OffscreenPanel(const std::string& database, const std::string& extra = "", int width = 1024,
                          int height = 768);
  ~OffscreenPanel();
  OffscreenPanel(const OffscreenPanel&) = delete;
  OffscreenPanel& operator=(const OffscreenPanel&) = delete;

  // One tick through the panel's own handler.
  static void Tick();
  // The four cells, upper left to lower right, joined by blanks.
  static std::string Cells();

 private:
  std::filesystem::path folder_;
  int argc_ = 1;
  char name_[16] = "painel_bench";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<TApplication> application_;
};

// The smallest and the largest of a benchmark's repetitions.
inline double Min(const std::vector<double>& v) {
  return *std::min_element(v.begin(), v.end());
}
inline double Max(const std::vector<double>& v) {
  return *std::max_element(v.begin(), v.end());
}

}  // namespace bench
