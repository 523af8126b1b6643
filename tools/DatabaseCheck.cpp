/*
 * Tries the panel's database as the panel would use it and prints what it finds, ending in a
 * verdict whose exit code is returned. CheckDatabase connects and then times the order statement;
 * a failure of either ends the check at once. The plan, the flagged rows and the account's rights
 * come only after both have worked, and each catches its own exception, so a question the server
 * refuses becomes a line of the report and leaves the verdict alone.
 */
#include "DatabaseCheck.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "CheckReport.h"
#include "DecimalText.h"
#include "OrderDatabase.h"
#include "OrderQuery.h"
#include "ResultTable.h"
#include "SettingsCheck.h"

namespace {

// Printed by ShowPlan as advice, not run.
constexpr const char* RecommendedIndex =
    "CREATE INDEX SENHA_PEDIDO_STATUS_DATA_HORA ON SENHA_PEDIDO (STATUS, DATA_HORA);";

// Counts in double, so fractions of a millisecond are kept, which matter for a fast refresh.
double Milliseconds(std::chrono::steady_clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

// The columns of SENHA_PEDIDO with their kinds, to name what the panel's message points at.
void ShowColumns(TZConnection& connection) {
  // Called when the order statement has already failed; a second failure is only printed, so that
  // the caller still reaches its verdict.
  try {
    const ResultTable columns = Select(connection, "SHOW COLUMNS FROM SENHA_PEDIDO");
    std::string list;
    for (std::size_t i = 0; i < columns.rows.size(); ++i)
      list += (list.empty() ? "" : ", ") + columns.Text(i, "Field") + " " + columns.Text(i, "Type");
    Item("table", "SENHA_PEDIDO has " + list);
  } catch (const Exception& error) {
    Item("table", error.Message());
  }
}

// The statement's plan: the index it uses, or a full scan with what it costs and how to mend it.
void ShowPlan(OrderDatabase& dados) {
  try {
    // Explains the very text held by qManut, so the plan is that of the statement the refreshes
    // run. Only the first row of the plan is looked at.
    const ResultTable plan = Select(dados.Conexao, "EXPLAIN " + dados.qManut.SQL());
    const std::string key = plan.Text(0, "key");
    if (!key.empty() && key != "NULL") {
      Item("plan", "the order statement uses the index " + key);
      return;
    }
    // Asked only when no index is used. Without an alias the column is named after the expression,
    // hence "COUNT(*)".
    const std::string rows = Select(dados.Conexao, "SELECT COUNT(*) FROM SENHA_PEDIDO").Text(0, "COUNT(*)");
    Item("plan", "the order statement reads the whole table (" + rows + " rows) at every refresh");
    Warning("the server reads and sorts the whole table every 3.5 s; the database's owner can add the index:");
    std::cout << "    " << RecommendedIndex << '\n';
  } catch (const Exception& error) {
    Item("plan", "cannot tell: " + error.Message());
  }
}

// The count has no limit, so it may be larger than cells, which serves only the text.
void ShowFlagged(OrderDatabase& dados, int cells) {
  try {
    const ResultTable flagged = Select(dados.Conexao, "SELECT COUNT(*) AS N FROM SENHA_PEDIDO WHERE STATUS = 'TELA'");
    const std::string n = flagged.Text(0, "N");
    Item("flagged now", n + (n == "1" ? " row" : " rows") + " with STATUS 'TELA' (the panel shows up to " +
                            std::to_string(cells) + ")");
  } catch (const Exception& error) {
    Item("flagged now", "cannot tell: " + error.Message());
  }
}

// The privileges named in one line of SHOW GRANTS, such as "SELECT, INSERT" or "ALL PRIVILEGES".
std::vector<std::string> Privileges(const std::string& grant) {
  // A line that does not start with "GRANT " or has no " ON " gives an empty list.
  std::vector<std::string> privileges;
  const auto on = grant.find(" ON ");
  if (!grant.starts_with("GRANT ") || on == std::string::npos) return privileges;
  // "GRANT " is six characters long. In "GRANT SELECT, INSERT ON ..." the " ON " is found at 20,
  // so 14 characters are taken: "SELECT, INSERT".
  std::string list = grant.substr(6, on - 6);
  std::size_t start = 0;
  int depth = 0;  // column lists in parentheses hold commas too
  // Runs one step past the end, because no comma follows the last privilege; the tests of i
  // against the size keep list[i] within the text.
  for (std::size_t i = 0; i <= list.size(); ++i) {
    if (i < list.size() && list[i] == '(') ++depth;
    if (i < list.size() && list[i] == ')') --depth;
    if (i == list.size() || (list[i] == ',' && depth == 0)) {
      // "SELECT (ID, STATUS), INSERT" is cut only at the second comma, as the first is at depth 1.
      // The pieces then lose their leading space and their column list, leaving "SELECT" and
      // "INSERT".
      std::string privilege = list.substr(start, i - start);
      privilege.erase(0, privilege.find_first_not_of(' '));
      privileges.push_back(privilege.substr(0, privilege.find(" (")));
      start = i + 1;
    }
  }
  // This stands behind the ON part, outside the list split above, so it is looked for in the whole
  // line.
  if (grant.find("WITH GRANT OPTION") != std::string::npos) privileges.emplace_back("GRANT OPTION");
  return privileges;
}

void ShowRights(OrderDatabase& dados) {
  try {
    // One grant per row in a single column whose heading contains the account, so the loop reads
    // it by position and not by name.
    const ResultTable grants = Select(dados.Conexao, "SHOW GRANTS");
    const std::string account = Select(dados.Conexao, "SELECT CURRENT_USER() AS A").Text(0, "A");
    // Privileges other than SELECT and USAGE, which grants nothing, each once in the order first
    // met, though several grants may repeat them.
    std::vector<std::string> beyondReading;
    for (const auto& row : grants.rows) {
      for (const auto& privilege : Privileges(row.front().value_or("")))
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
    // Split at the last @, since a user name may hold one itself. The host goes into the suggested
    // statements, so that the new user may connect from the same places; without an @ it is "%",
    // any host.
    const auto at = account.rfind('@');
    const std::string user = account.substr(0, at), host = at == std::string::npos ? "%" : account.substr(at + 1);
    Warning("the panel only reads; a user that can only read is safer on a screen in a public room:");
    // Written straight to the output, not through Item or Warning, so the database name has to be
    // converted with Shown here.
    std::cout << "    CREATE USER 'painel'@'" << host << "' IDENTIFIED BY '...';\n"
              << "    GRANT SELECT ON " << Shown(dados.Conexao.Database) << ".SENHA_PEDIDO TO 'painel'@'" << host
              << "';\n";
  } catch (const Exception& error) {
    Item("rights", "cannot tell: " + error.Message());
  }
}

}  // namespace

// Encryption and the extent of the reading are set before connecting, so that connection and
// statement are those the panel would have with these settings. An empty Preparing leaves the
// second reading out.
int CheckDatabase(OrderDatabase& dados, const OptionalSettings& optional) {
  dados.Conexao.Tls = optional.tls;
  dados.ReadRows(RowsRead(optional.rush.Cells, optional.rush.More));
  if (!optional.board.Preparing.empty()) dados.ReadPreparing(optional.board.Preparing, PreparingRowsRead, nullptr);
  // Taken outside the try, because the catch reports the time too: a long wait hints at an
  // unreachable host, a short one at a refusal.
  const auto connectStart = std::chrono::steady_clock::now();
  try {
    dados.Conexao.SetConnected(true);
  } catch (const Exception& error) {
    Item("server", "cannot connect after " +
                       DecimalText(Milliseconds(std::chrono::steady_clock::now() - connectStart) / 1000, 1) +
                       " s: " + error.Message());
    // The server adds this to a refused login only if a password was sent, so a wrongly
    // unscrambled one is possible; other failures get no such hint.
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
    // Only Verify is reported as checked; an encrypted connection in another mode gets the second
    // text.
    Item("encryption", encryption + (dados.Conexao.Tls.Mode == TlsMode::Verify
                                         ? ", the server's certificate checked: its authority and the host name"
                                         : ", the server's certificate not checked ([TLS] Mode=required)"));
  }

  // The order statement as each refresh runs it; the best of a few, as the network allows.
  double best = 0;
  // Open runs the statement before the clock starts, so only refreshes are timed. The first time
  // is taken as it is, since the minimum with the initial 0 would stay 0: 4, 3, 5 ms give 3.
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
  // The same sum as was given to ReadRows above; the two must stay alike for the report to name
  // the real limit.
  const int rows = RowsRead(optional.rush.Cells, optional.rush.More);
  const std::string preparing =
      optional.board.Preparing.empty() ? "" : " and " + std::to_string(PreparingRowsRead) + " being prepared";
  Item("order query", DecimalText(best, 2) + " ms a refresh of up to " + std::to_string(rows) + " rows" + preparing +
                          "; the columns are as the panel needs them");
  ShowPlan(dados);
  ShowFlagged(dados, optional.rush.Cells);
  ShowRights(dados);
  // Settings passed over make the check fail even when the database answered everything, and this
  // comes last so that the findings above are still printed.
  if (optional.problems > 0)
    return Verdict(Fails, "the panel would work, but pass over " + std::to_string(optional.problems) +
                              (optional.problems == 1 ? " optional setting" : " optional settings") +
                              " as written (named above)");
  return Verdict(Works, "the panel would work");
}
