// Tells a person, before a panel goes live, whether painel would work on this machine: it reads
// the settings file as the panel does (the one beside this program, or the one given), connects
// exactly as the panel does, runs the order statement, and reports what would go wrong and what
// would be slow. It only reads, from the file and from the database.
//
//   painel-check [SETTINGS_FILE]
//   painel-check --screenshot FILE [--socket SOCKET]   the frame the running panel shows, as a PNG
//
// Run as root on a machine with the service's user, it checks as that user, as the service runs
// the panel: a server that knows its clients by their Unix user, and the rights on the files, then
// answer the check as they answer the service.
//
// Exit code: 0 the panel would work, 1 it would not, 2 the settings file is missing or unreadable,
// 3 it cannot check as the service's user.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "AnsiText.h"
#include "BuildSettings.h"
#include "ConnectionSettings.h"
#include "CueSettings.h"
#include "DecimalText.h"
#include "HealthSettings.h"
#include "Log.h"
#include "LookSettings.h"
#include "OrderDatabase.h"
#include "OrderQuery.h"
#include "ProgramFile.h"
#include "ProgramVersion.h"
#include "RushSettings.h"
#include "ScreenshotAsk.h"
#include "SettingsFileAccess.h"
#include "SettingsFileLint.h"
#include "ShopHours.h"
#include "SiteSettings.h"
#include "SystemErrorText.h"
#include "TlsSettings.h"

namespace {

// The user that the package's service runs the panel as.
constexpr const char* ServiceUser = "painel";
constexpr const char* RecommendedIndex =
    "CREATE INDEX SENHA_PEDIDO_STATUS_DATA_HORA ON SENHA_PEDIDO (STATUS, DATA_HORA);";

enum ExitCode { Works = 0, Fails = 1, NoSettings = 2, NoVerdict = 3 };

// Program texts are Windows-1252; the terminal wants UTF-8.
std::string Shown(const std::string& text) {
  return FromAnsi(text).toStdString();
}

void Item(const std::string& label, const std::string& text) {
  std::string padded = label + ":";
  padded.resize(std::max<std::size_t>(padded.size() + 1, 14), ' ');
  std::cout << padded << Shown(text) << '\n';
}

void Warning(const std::string& text) {
  std::cout << "  warning: " << Shown(text) << '\n';
}

int Verdict(ExitCode code, const std::string& text) {
  const char* heading = code == Works       ? "\nresult: "
                        : code == NoVerdict ? "\nresult: NO VERDICT: "
                                            : "\nresult: NOT READY: ";
  std::cout << heading << Shown(text) << '\n';
  return code;
}

// Gives up root for good: the groups, the group and the user of `user`.
bool Become(const passwd& user) {
  return ::initgroups(user.pw_name, user.pw_gid) == 0 && ::setgid(user.pw_gid) == 0 && ::setuid(user.pw_uid) == 0 &&
         ::setuid(0) != 0;
}

// What a statement selects, every value as text ("NULL" for NULL).
struct Table {
  std::vector<std::string> names;
  std::vector<std::vector<std::string>> rows;

  std::string Value(std::size_t row, const std::string& name) const {
    const auto column = std::find(names.begin(), names.end(), name);
    if (row >= rows.size() || column == names.end()) return {};
    return rows[row][static_cast<std::size_t>(column - names.begin())];
  }
};

Table Select(TZConnection& connection, const std::string& statement) {
  const ResultHandle result = connection.Execute(statement);
  const ClientLibrary& library = connection.Library();
  Table table;
  if (!result) return table;
  const unsigned count = library.num_fields(result.get());
  const MYSQL_FIELD* fields = library.fetch_fields(result.get());
  for (unsigned i = 0; i < count; ++i) table.names.emplace_back(fields[i].name, fields[i].name_length);
  while (MYSQL_ROW row = library.fetch_row(result.get())) {
    const unsigned long* lengths = library.fetch_lengths(result.get());
    std::vector<std::string> values;
    for (unsigned i = 0; i < count; ++i) values.push_back(row[i] ? std::string(row[i], lengths[i]) : "NULL");
    table.rows.push_back(std::move(values));
  }
  return table;
}

double Milliseconds(std::chrono::steady_clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

std::string SettingsPathBesideThisProgram() {
  const std::string program = ProgramFilePath();
  return program.substr(0, program.find_last_of('/') + 1) + "painel.ini";
}

// The columns of SENHA_PEDIDO with their kinds, to name what the panel's message points at.
void ShowColumns(TZConnection& connection) {
  try {
    const Table columns = Select(connection, "SHOW COLUMNS FROM SENHA_PEDIDO");
    std::string list;
    for (std::size_t i = 0; i < columns.rows.size(); ++i)
      list += (list.empty() ? "" : ", ") + columns.Value(i, "Field") + " " + columns.Value(i, "Type");
    Item("table", "SENHA_PEDIDO has " + list);
  } catch (const Exception& error) {
    Item("table", error.Message());
  }
}

// The statement's plan: the index it uses, or a full scan with what it costs and how to mend it.
void ShowPlan(OrderDatabase& dados) {
  try {
    const Table plan = Select(dados.Conexao, "EXPLAIN " + dados.qManut.SQL());
    const std::string key = plan.Value(0, "key");
    if (!key.empty() && key != "NULL") {
      Item("plan", "the order statement uses the index " + key);
      return;
    }
    const std::string rows = Select(dados.Conexao, "SELECT COUNT(*) FROM SENHA_PEDIDO").Value(0, "COUNT(*)");
    Item("plan", "the order statement reads the whole table (" + rows + " rows) at every refresh");
    Warning("the server reads and sorts the whole table every 3.5 s; the database's owner can add the index:");
    std::cout << "    " << RecommendedIndex << '\n';
  } catch (const Exception& error) {
    Item("plan", "cannot tell: " + error.Message());
  }
}

void ShowFlagged(OrderDatabase& dados, int cells) {
  try {
    const Table flagged = Select(dados.Conexao, "SELECT COUNT(*) AS N FROM SENHA_PEDIDO WHERE STATUS = 'TELA'");
    const std::string n = flagged.Value(0, "N");
    Item("flagged now", n + (n == "1" ? " row" : " rows") + " with STATUS 'TELA' (the panel shows up to " +
                            std::to_string(cells) + ")");
  } catch (const Exception& error) {
    Item("flagged now", "cannot tell: " + error.Message());
  }
}

// The privileges named in one line of SHOW GRANTS, such as "SELECT, INSERT" or "ALL PRIVILEGES".
std::vector<std::string> Privileges(const std::string& grant) {
  std::vector<std::string> privileges;
  const auto on = grant.find(" ON ");
  if (!grant.starts_with("GRANT ") || on == std::string::npos) return privileges;
  std::string list = grant.substr(6, on - 6);
  std::size_t start = 0;
  int depth = 0;  // column lists in parentheses hold commas too
  for (std::size_t i = 0; i <= list.size(); ++i) {
    if (i < list.size() && list[i] == '(') ++depth;
    if (i < list.size() && list[i] == ')') --depth;
    if (i == list.size() || (list[i] == ',' && depth == 0)) {
      std::string privilege = list.substr(start, i - start);
      privilege.erase(0, privilege.find_first_not_of(' '));
      privileges.push_back(privilege.substr(0, privilege.find(" (")));
      start = i + 1;
    }
  }
  if (grant.find("WITH GRANT OPTION") != std::string::npos) privileges.emplace_back("GRANT OPTION");
  return privileges;
}

void ShowRights(OrderDatabase& dados) {
  try {
    const Table grants = Select(dados.Conexao, "SHOW GRANTS");
    const std::string account = Select(dados.Conexao, "SELECT CURRENT_USER() AS A").Value(0, "A");
    std::vector<std::string> beyondReading;
    for (const auto& row : grants.rows) {
      for (const auto& privilege : Privileges(row.front()))
        if (privilege != "SELECT" && privilege != "USAGE" &&
            std::find(beyondReading.begin(), beyondReading.end(), privilege) == beyondReading.end())
          beyondReading.push_back(privilege);
    }
    if (beyondReading.empty()) {
      Item("rights", account + " can only read");
      return;
    }
    std::string list;
    for (const auto& privilege : beyondReading) list += (list.empty() ? "" : ", ") + privilege;
    Item("rights", account + " can do more than read: " + list);
    const auto at = account.rfind('@');
    const std::string user = account.substr(0, at), host = at == std::string::npos ? "%" : account.substr(at + 1);
    Warning("the panel only reads; a user that can only read is safer on a screen in a public room:");
    std::cout << "    CREATE USER 'painel'@'" << host << "' IDENTIFIED BY '...';\n"
              << "    GRANT SELECT ON " << Shown(dados.Conexao.Database) << ".SENHA_PEDIDO TO 'painel'@'" << host
              << "';\n";
  } catch (const Exception& error) {
    Item("rights", "cannot tell: " + error.Message());
  }
}

// The optional settings as the panel applies them, each with the file it comes from (the settings
// file or one of its drop-ins), judged by the panel's own readers: what they would log of them,
// and a key that none of them reads.
struct OptionalSettings {
  int problems = 0;
  RushSettings rush;
  TlsOptions tls;
};

OptionalSettings JudgeOptionalSettings(const SiteSettings& site) {
  OptionalSettings judged;
  for (const std::string& dropIn : site.DropIns()) {
    Item("drop-in", dropIn);
    for (const auto& finding : DropInFindings(dropIn)) Warning(finding);
  }
  for (const auto& passed : site.PassedOverDropIns()) {
    Item(passed.folder ? "drop-ins" : "drop-in", passed.path);
    Warning(passed.why + (passed.folder ? ", so none of its files apply" : ", so its settings do not apply"));
    ++judged.problems;
  }
  LogCapture said;
  const LookSettings look = ReadLookSettings(site);
  judged.rush = ReadRushSettings(site, look.Layout == PanelLayout::Fit);
  const CueSettings cue = ReadCueSettings(site);
  ReadHealthSettings(site);
  ReadOpeningHours(site);
  judged.tls = ReadTlsSettings(site);
  for (const auto& setting : site.Settings()) {
    if (IsConnectionSection(setting.section)) continue;
    Item("optional",
         "[" + setting.section + "] " + setting.key + "=" + setting.value + "  (from " + setting.origin + ")");
    if (!site.Asked(setting.section, setting.key)) {
      Warning("no part of the panel reads [" + setting.section + "] " + setting.key + ", so it does nothing");
      ++judged.problems;
    }
  }
  // The files the panel opens later, as the service's user.
  const auto readable = [&judged](const std::string& key, const std::string& file) {
    if (file.empty() || ::access(file.c_str(), R_OK) == 0) return;
    Warning(key + "=" + file + " cannot be read: " + SystemErrorText(errno));
    ++judged.problems;
  };
  readable("[Display] Picture", look.Picture);
  if (cue.chime != "on") readable("[Sound] Chime", cue.chime);
  for (const std::string& line : said.Take()) {
    Warning("the panel would log: " + line);
    ++judged.problems;
  }
  return judged;
}

// Offline: the file alone is judged, as the card's import of the settings does before it takes a
// file in place of the last good one; no connection is made.
enum class Connect { Yes, No };

int Check(const std::string& path, Connect connect) {
  // The settings file, for this user and for the service's.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    Item("settings file", path + " does not exist (the panel writes one with defaults at its first start)");
    return Verdict(NoSettings, "no settings file");
  }
  const passwd* service = ::getpwnam(ServiceUser);
  const bool asService = service && ::geteuid() == 0;
  if (asService) {
    // From here on the kernel answers for the service's user: its groups, every folder on the way.
    if (!Become(*service)) {
      std::cout << "    runuser -u " << ServiceUser << " -- '" << ProgramFilePath() << "' '" << path << "'\n";
      return Verdict(NoVerdict,
                     std::string("cannot check as ") + ServiceUser + ", as the service would run; run the line above");
    }
    std::cout << "checking as " << ServiceUser << ", as the service runs the panel\n";
  } else if (service) {
    if (const std::string problem = SettingsFileProblemFor(path, ServiceUser); !problem.empty()) {
      Item("settings file", path);
      Warning(problem + ": the service would run on empty settings");
      if (problem.find("cannot be read by") != std::string::npos)
        std::cout << "    chown " << ServiceUser << " '" << path << "'\n";
      return Verdict(NoSettings, "the service user cannot read the settings file");
    }
  }
  if (const std::string problem = SettingsFileProblem(path); !problem.empty()) {
    Item("settings file", problem);
    return Verdict(NoSettings,
                   asService ? "the service user cannot read the settings file" : "the settings file cannot be read");
  }
  Item("settings file", path);
  if (service) std::cout << "  readable by " << ServiceUser << ", the user of the service\n";
  for (const auto& finding : SettingsFileFindings(path)) Warning(finding);
  const OptionalSettings optional = JudgeOptionalSettings(SiteSettings(path));

  OrderDatabase dados;
  ConnectionSettings settings;
  try {
    settings = ReadConnectionSettings(path);
  } catch (const EConvertError&) {
    // Not the error's own text: it quotes two characters of the value.
    Item("password", "not scrambled text (painel-senha makes it)");
    return Verdict(Fails, "the panel cannot read the password");
  } catch (const Exception& error) {
    Item("password", "cannot be unscrambled: " + error.Message());
    return Verdict(Fails, "the panel cannot read the password");
  }
  Item("host", settings.HostName);
  Item("database", settings.DataBase);
  Item("user", settings.User_Name);
  Item("password", settings.PassWord.empty() ? "empty" : "set");
  if (connect == Connect::No) {
    if (const auto missing = MissingConnectionSettings(path); !missing.empty()) {
      std::string names;
      for (const auto& name : missing) names += (names.empty() ? "" : ", ") + name;
      return Verdict(Fails, "the file holds no " + names + ": cut short, or never whole");
    }
    return Verdict(Works, "the file can be used (not connected: --offline)");
  }

  dados.Conexao.HostName = settings.HostName;
  dados.Conexao.Database = settings.DataBase;
  dados.Conexao.User = settings.User_Name;
  dados.Conexao.Password = settings.PassWord;
  dados.Conexao.Tls = optional.tls;
  dados.ReadRows(RowsRead(optional.rush.Cells, optional.rush.More));
  const auto connectStart = std::chrono::steady_clock::now();
  try {
    dados.Conexao.SetConnected(true);
  } catch (const Exception& error) {
    Item("server", "cannot connect after " +
                       DecimalText(Milliseconds(std::chrono::steady_clock::now() - connectStart) / 1000, 1) +
                       " s: " + error.Message());
    if (error.Message().find("(using password: YES)") != std::string::npos)
      Warning(
          "the server refused the password: if PassWord was scrambled by painel-senha of another build, the "
          "builds' SCRAMBLE_KEY may differ (this build's key is " +
          std::string(ScrambleKeyId) + "; painel-senha --key-id of the other build names its own)");
    // "Não foi possível Conectar ao Banco de Dados!"
    return Verdict(Fails, "the panel would show \"N\xE3o foi poss\xEDvel Conectar ao Banco de Dados!\" and end");
  }
  Item("server", dados.Conexao.ServerVersion() + ", connected in " +
                     DecimalText(Milliseconds(std::chrono::steady_clock::now() - connectStart), 1) + " ms");
  const std::string encryption = dados.Conexao.Encryption();
  if (encryption.empty()) {
    Item("encryption", "none: the connection is in the clear ([TLS] Mode is off)");
  } else {
    Item("encryption", encryption + (dados.Conexao.Tls.Mode == TlsMode::Verify
                                         ? ", the server's certificate checked: its authority and the host name"
                                         : ", the server's certificate not checked ([TLS] Mode=required)"));
  }

  // The order statement as each refresh runs it; the best of a few, as the network allows.
  double best = 0;
  try {
    dados.qManut.Open();
    for (int i = 0; i < 5; ++i) {
      const auto start = std::chrono::steady_clock::now();
      dados.qManut.Refresh();
      const double took = Milliseconds(std::chrono::steady_clock::now() - start);
      best = i == 0 ? took : std::min(best, took);
    }
  } catch (const Exception& error) {
    Item("order query", error.Message());
    ShowColumns(dados.Conexao);
    return Verdict(Fails, "every refresh would fail with the message above");
  }
  const int rows = RowsRead(optional.rush.Cells, optional.rush.More);
  Item("order query", DecimalText(best, 2) + " ms a refresh of up to " + std::to_string(rows) +
                          " rows; the columns are as the panel needs them");
  ShowPlan(dados);
  ShowFlagged(dados, optional.rush.Cells);
  ShowRights(dados);
  if (optional.problems > 0)
    return Verdict(Fails, "the panel would work, but pass over " + std::to_string(optional.problems) +
                              (optional.problems == 1 ? " optional setting" : " optional settings") +
                              " as written (named above)");
  return Verdict(Works, "the panel would work");
}

}  // namespace

constexpr const char* Usage =
    "usage: painel-check [SETTINGS_FILE]\n"
    "       painel-check --offline [SETTINGS_FILE]\n"
    "       painel-check --screenshot FILE [--socket SOCKET]\n"
    "Tells whether painel would work with these settings (by default the panel's own), and what to\n"
    "mend. Exit code: 0 it would work, 1 it would not, 2 no readable settings file, 3 no verdict.\n"
    "With --offline, judges the file alone, without connecting.\n"
    "With --screenshot, writes the frame that the running panel shows as a PNG file (as root; by\n"
    "default from the service's panel). Exit code: 0 written, 1 not.\n";

// How long the panel may take to answer: the frame of a 4K screen made into a PNG, on a loaded board.
constexpr int ScreenshotBoundMs = 10000;

int Screenshot(int argc, char* argv[]) {
  const bool socketGiven = argc == 5 && std::string(argv[3]) == "--socket";
  if (argc != 3 && !socketGiven) {
    std::cerr << Usage;
    return NoSettings;
  }
  const std::string socket = socketGiven ? argv[4] : ServiceScreenshotSocket;
  const std::string file = argv[2];
  if (const std::string problem = AskForScreenshot(socket, file, ScreenshotBoundMs); !problem.empty()) {
    std::cout << "painel-check: " << problem << '\n';
    return Fails;
  }
  std::cout << "the panel's frame is in " << file << '\n';
  return Works;
}

int main(int argc, char* argv[]) {
  const std::string first = argc > 1 ? argv[1] : "";
  if (argc == 2 && first == "--help") {
    std::cout << Usage;
    return Works;
  }
  if (argc == 2 && first == "--version") {
    std::cout << "painel-check " << ProgramVersion << '\n';
    return Works;
  }
  if (first == "--screenshot") return Screenshot(argc, argv);
  const bool offline = first == "--offline";
  if (offline) {
    --argc;
    ++argv;
  }
  const std::string file = argc > 1 ? argv[1] : "";
  if (argc > 2 || file.starts_with('-')) {
    std::cerr << Usage;
    return NoSettings;
  }
  try {
    return Check(argc == 2 ? file : SettingsPathBesideThisProgram(), offline ? Connect::No : Connect::Yes);
  } catch (const std::exception& error) {
    std::cout << "painel-check: " << Shown(error.what()) << '\n';
    return Fails;
  }
}
