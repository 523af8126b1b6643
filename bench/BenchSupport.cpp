/*
 * Connections here are owning handles that close themselves, and scripts run through Sql, which
 * turns any server error into an exception. OffscreenPanel builds on these helpers: it points Qt
 * at a generated screen description, checks the server, writes the settings file, then creates the
 * application and its two forms. Tick and Cells work on the global form, so they need a live
 * OffscreenPanel. Its destructor takes down the application before the files.
 */
#include "BenchSupport.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "Application.h"
#include "dmDados.h"
#include "prjTarvola.h"

namespace bench {

Connection Connect(const std::string& database, bool multiStatements) {
  Connection handle(mysql_init(nullptr));
  if (!handle) throw std::runtime_error("mysql_init failed");
  const unsigned connectTimeout = 0;
  mysql_options(handle.get(), MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);
  mysql_options(handle.get(), MYSQL_SET_CHARSET_NAME, "latin1");
  // An empty name selects no default database, which is what a script that drops and creates
  // databases needs.
  if (!mysql_real_connect(handle.get(), "localhost", "root", "", database.empty() ? nullptr : database.c_str(), 3306,
                          nullptr, multiStatements ? CLIENT_MULTI_STATEMENTS : 0))
    throw std::runtime_error(std::string("cannot connect to the private server: ") + mysql_error(handle.get()));
  return handle;
}

void Sql(MYSQL* handle, const std::string& statements) {
  if (mysql_real_query(handle, statements.data(), statements.size()) != 0)
    throw std::runtime_error(mysql_error(handle));
  // Every result of a script must be taken off the connection, or the next statement on it fails
  // as out of sync.
  do {
    if (MYSQL_RES* result = mysql_store_result(handle)) mysql_free_result(result);
    // A null result also comes from statements that return no rows, so only the error number tells
    // a failure apart.
    if (mysql_errno(handle) != 0) throw std::runtime_error(mysql_error(handle));
  } while (mysql_next_result(handle) == 0);
  // The loop ends both when no result is left and when a later statement fails; this check
  // separates the two.
  if (mysql_errno(handle) != 0) throw std::runtime_error(mysql_error(handle));
}

void Sql(const std::string& statements) {
  // The temporary connection lives until the end of this full expression, so it closes only after
  // the whole script has run.
  Sql(Connect().get(), statements);
}

void CreateOrders(const std::string& database, int rows, int flagged) {
  // Times rise with seq, so the flagged rows are the oldest: with rows 10 and flagged 3, orders
  // 101 to 103 at 10:01 to 10:03 get 'TELA' and 104 to 110 get 'PRONTO'.
  Sql("DROP DATABASE IF EXISTS " + database + "; CREATE DATABASE " + database + " CHARACTER SET latin1; USE " +
      database +
      "; CREATE TABLE SENHA_PEDIDO (ID_SENHA INT NOT NULL AUTO_INCREMENT PRIMARY KEY, PEDIDO VARCHAR(20), "
      "DATA_HORA DATETIME NOT NULL, STATUS VARCHAR(10) NOT NULL);"
      "INSERT INTO SENHA_PEDIDO (PEDIDO, DATA_HORA, STATUS) SELECT 100 + seq, '2026-01-01 10:00' + INTERVAL seq "
      "MINUTE, IF(seq <= " +
      std::to_string(flagged) + ", 'TELA', 'PRONTO') FROM seq_1_to_" + std::to_string(rows));
}

long RoundTrip(MYSQL* handle, const std::string& statement) {
  if (mysql_real_query(handle, statement.data(), statement.size()) != 0) return -1;
  MYSQL_RES* result = mysql_store_result(handle);
  long rows = 0;
  while (mysql_fetch_row(result)) ++rows;
  mysql_free_result(result);
  return rows;
}

void WriteSettings(const std::string& database, const std::string& extra) {
  // `extra` lands after the PassWord section, so it has to open with a section header of its own.
  std::ofstream(SettingsPath()) << "[HostName]\nHostName=localhost\n[DataBase]\nDataBase=" << database
                                << "\n[User_Name]\nUser_Name=root\n[PassWord]\nPassWord=\n"
                                << extra;
}

void RemoveSettings() {
  std::error_code ignored;
  std::filesystem::remove(SettingsPath(), ignored);
}

long ResidentKib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  // The number starts after the six characters of the label; strtol skips the blanks and stops at
  // the unit.
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

OffscreenPanel::OffscreenPanel(const std::string& database, const std::string& extra, int width, int height) {
  std::string pattern = (std::filesystem::temp_directory_path() / "painel-bench-XXXXXX").string();
  // mkdtemp writes the unique name over the X's in place, hence the mutable string.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
  folder_ = pattern;
  const auto config = folder_ / "screen.json";
  std::ofstream(config) << R"({"screens": [{"name": "primary", "x": 0, "y": 0, "width": )" << width << R"(, "height": )"
                        << height << ","
                        << R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
  const std::string platform = "offscreen:configfile=" + config.string();
  ::setenv("QT_QPA_PLATFORM", platform.c_str(), 1);

  // Fail fast with the server's own words rather than behind the panel's warning box.
  Connect(database);
  WriteSettings(database, extra);
  application_ = std::make_unique<TApplication>(argc_, argv_);
  // A message box waits for a person; a benchmark has none, so it ends with the box's text.
  QTimer watchdog;
  // A modal box runs its own event loop inside CreateForm, and this timer still fires there.
  QObject::connect(&watchdog, &QTimer::timeout, [] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
        std::fprintf(stderr, "painel_bench: the panel shows a message: %s\n", box->text().toLocal8Bit().constData());
        std::_Exit(1);
      }
    }
  });
  watchdog.start(100);
  Application->CreateForm(Dados);
  Application->CreateForm(frmSenha);
  watchdog.stop();
  if (!Dados || !Dados->Conexao.Connected()) throw std::runtime_error("the data module did not connect");
  // Stopped before events are processed, so no tick of its own slips in.
  frmSenha->Timer2.SetEnabled(false);
  frmSenha->show();
  QCoreApplication::processEvents();
}

OffscreenPanel::~OffscreenPanel() {
  application_.reset();
  RemoveSettings();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void OffscreenPanel::Tick() {
  frmSenha->Timer2Timer(&frmSenha->Timer2);
}

std::string OffscreenPanel::Cells() {
  return frmSenha->Label5.Caption() + " " + frmSenha->Label6.Caption() + " " + frmSenha->Label7.Caption() + " " +
         frmSenha->Label8.Caption();
}

}  // namespace bench
