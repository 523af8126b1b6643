/*
 * Runs the painel-check program as a process of its own and judges it by its exit code and printed
 * text. Settings composes a settings file, Table prepares the CHECADO database with its rows,
 * users and index, and RunCheck starts the program and collects what it says. Code 0 stands for
 * settings the panel can use as written, 1 for a problem found in them, in the table or in the
 * connection, and 2 for a settings file that is missing or cannot be read. The last two tests
 * stand outside the fixture because they need no database server.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "Files.h"
#include "TempFolder.h"
#include "TestServer.h"
#include "dmDados.h"

namespace {

// The exit code is -1 when the command could not be started or was ended by a signal. The output
// holds standard output and standard error together, in the order they were written to the pipe.
struct CheckRun {
  int exitCode;
  std::string output;
};

// Runs painel-check on a settings file, as root or, with `asNobody`, as a user without rights.
// `within`: a command that runs the check, as the text of a shell command ending in a program;
// `options` go before the file.
CheckRun RunCheck(const std::filesystem::path& settings, bool asNobody = false, const std::string& within = "",
                  const std::string& options = "") {
  // The parts are joined into one shell line. `within` is put directly before the program, so it
  // must end in a space; `options` is unquoted, so the shell splits it into words; the path is in
  // single quotes and must not contain one.
  std::string command = within + PAINEL_CHECK + " " + options + " '" + settings.string() + "' 2>&1";
  // Changing to another user needs root, so a caller may ask for this only when running as root.
  // Clearing the groups matters too: a group kept from root could still give access to the file.
  if (asNobody) command = "setpriv --reuid=nobody --regid=nogroup --clear-groups " + command;
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string output;
  // A line longer than the buffer arrives in pieces, which the appending joins again, so the size
  // limits nothing.
  char buffer[512];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  // pclose waits for the command to end, so the output is read to its end first; a program blocked
  // on a full pipe would not finish. A status of -1 fails WIFEXITED and comes back as exit code
  // -1.
  const int status = pipe ? ::pclose(pipe) : -1;
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// The password is given in plain text and written scrambled; an empty one leaves the key empty.
// [PassWord] comes last, which the test of files cut short relies on.
std::string Settings(const std::string& host, const std::string& user, const std::string& password,
                     const std::string& database = "CHECADO") {
  return "[HostName]\nHostName=" + host + "\n[DataBase]\nDataBase=" + database + "\n[User_Name]\nUser_Name=" + user +
         "\n[PassWord]\nPassWord=" + (password.empty() ? "" : ScrambleText("C", password)) + "\n";
}

// The INSERT in Table leaves ID_SENHA out, so the column numbers itself.
constexpr const char* Standard =
    "ID_SENHA INT NOT NULL AUTO_INCREMENT PRIMARY KEY, PEDIDO VARCHAR(20), DATA_HORA DATETIME, STATUS VARCHAR(10)";

class PainelCheck : public testing::Test {
 protected:
  void SetUp() override {
    if (!testserver::Available()) GTEST_SKIP() << "no private MariaDB server";
  }
  // `columns` is the text of the column list, so a case can leave out a column or change its type.
  // Without `index` the order query has to read the whole table.
  static void Table(const std::string& columns, bool index) {
    testserver::CreateOrderTable("CHECADO", columns);
    // Two of the three rows are flagged, which is where "flagged now:  2 rows" and "reads the
    // whole table (3 rows)" in the cases come from. The rows name STATUS, so a table without that
    // column stays empty.
    if (columns.find("STATUS") != std::string::npos)
      testserver::Sql(
          "INSERT INTO CHECADO.SENHA_PEDIDO (PEDIDO, DATA_HORA, STATUS) VALUES "
          "('1', NOW(), 'TELA'), ('2', NOW(), 'TELA'), ('3', NOW(), 'PRONTO')");
    // Replacing a user drops its old rights, so the grants follow each time and a case starts with
    // exactly these. leitor can only read; escritor also has INSERT and DELETE, which the check
    // has to point out.
    testserver::Sql(
        "CREATE OR REPLACE USER 'leitor'@'localhost' IDENTIFIED BY 'segredo';"
        "GRANT SELECT ON CHECADO.* TO 'leitor'@'localhost';"
        "CREATE OR REPLACE USER 'escritor'@'localhost' IDENTIFIED BY 'segredo';"
        "GRANT SELECT, INSERT, DELETE ON CHECADO.* TO 'escritor'@'localhost'");
    // STATUS comes first because the query compares it with one value; within that value the
    // entries are already in DATA_HORA order, so no sort is needed.
    if (index)
      testserver::Sql("CREATE INDEX SENHA_PEDIDO_STATUS_DATA_HORA ON CHECADO.SENHA_PEDIDO (STATUS, DATA_HORA)");
  }
  TempFolder folder_;
};

}  // namespace

TEST_F(PainelCheck, TellsWhetherThePanelWouldWorkAndWhatToMend) {
  // Each case sets up a table, an index or none, and a settings file, then names the exit code and
  // texts that must appear somewhere in the output. The unscrambled password is written out by
  // hand because Settings would scramble it. Settings that are merely passed over still give code
  // 1: the five are Layout, Cells, Layot, Hours and Volume. There Cells falls back to 4, hence "up
  // to 4 rows"; with Layout=fit and More=on, twelve cells read 12 + 100 + 1 = 113.
  const struct {
    const char* name;
    const char* columns;
    bool index;
    std::string settings;
    int exitCode;
    std::vector<std::string> said;
    // clang-format off
  } cases[] = {
      {"good", Standard, true, Settings("localhost", "leitor", "segredo"), 0,
       {"password:     set", "server:       ", "the columns are as the panel needs them",
        "uses the index SENHA_PEDIDO_STATUS_DATA_HORA", "flagged now:  2 rows", "leitor@localhost can only read",
        "result: the panel would work"}},
      {"no index", Standard, false, Settings("localhost", "leitor", "segredo"), 0,
       {"reads the whole table (3 rows)",
        "CREATE INDEX SENHA_PEDIDO_STATUS_DATA_HORA ON SENHA_PEDIDO (STATUS, DATA_HORA);"}},
      {"missing column", "PEDIDO VARCHAR(20), DATA_HORA DATETIME, STATUS VARCHAR(10)", false,
       Settings("localhost", "leitor", "segredo"), 1,
       {"qManut: Field 'ID_SENHA' not found", "SENHA_PEDIDO has PEDIDO varchar(20), DATA_HORA datetime, STATUS varchar(10)",
        "NOT READY: every refresh would fail"}},
      {"wrong kind", "ID_SENHA BIGINT, PEDIDO VARCHAR(20), DATA_HORA DATETIME, STATUS VARCHAR(10)", false,
       Settings("localhost", "leitor", "segredo"), 1,
       {"qManut: Campo 'ID_SENHA' n\xC3\xA3o \xC3\xA9 do tipo esperado", "ID_SENHA bigint(20)"}},
      {"wrong password", Standard, true, Settings("localhost", "leitor", "errada"), 1,
       {"Access denied for user 'leitor'@'localhost' (using password: YES)",
        "the builds' SCRAMBLE_KEY may differ (this build's key is ",
        "N\xC3\xA3o foi poss\xC3\xADvel Conectar ao Banco de Dados!"}},
      {"unreachable host", Standard, true, Settings("127.0.0.2", "leitor", "segredo"), 1,
       {"cannot connect after", "Can't connect to server on '127.0.0.2'"}},
      {"password not scrambled", Standard, true,
       "[HostName]\nHostName=localhost\n[DataBase]\nDataBase=CHECADO\n[User_Name]\nUser_Name=leitor\n"
       "[PassWord]\nPassWord=segredo\n",
       1, {"password:     not scrambled text (painel-senha makes it)", "NOT READY: the panel cannot read the password"}},
      {"optional settings the panel would pass over", Standard, true,
       Settings("localhost", "leitor", "segredo") +
           "[Display]\nLayout=stretch\nCells=12\nLayot=fit\nHours=Lun-Vie 10:00-22:00\n[Sound]\nVolume=loud\n", 1,
       {"the panel would log: [Display] Layout=stretch is not a layout (design or fit): using design",
        "the panel would log: [Display] Cells=12 needs Layout=fit: using 4",
        "no part of the panel reads [Display] Layot, so it does nothing",
        "the panel would log: [Display] Hours=Lun-Vie 10:00-22:00 cannot be read",
        "the panel would log: [Sound] Volume=loud is not a whole number from 0 to 100",
        "order query:  ", "a refresh of up to 4 rows",
        "NOT READY: the panel would work, but pass over 5 optional settings as written"}},
      {"as many rows as the panel reads", Standard, true,
       Settings("localhost", "leitor", "segredo") + "[Display]\nLayout=fit\nCells=12\nMore=on\nHours=Seg-Sex 10:00-22:00\n",
       0, {"a refresh of up to 113 rows", "(the panel shows up to 12)", "result: the panel would work"}},
      {"user with write rights", Standard, true, Settings("localhost", "escritor", "segredo"), 0,
       {"escritor@localhost can do more than read: INSERT, DELETE",
        "GRANT SELECT ON CHECADO.SENHA_PEDIDO TO 'painel'@'localhost';"}},
  };
  // clang-format on
  const auto path = folder_.path() / "painel.ini";
  // The table, the users and the file are made anew for each case, so no case depends on the one
  // before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Table(c.columns, c.index);
    WriteWholeFile(path, c.settings);
    const CheckRun run = RunCheck(path);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    for (const auto& text : c.said) EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
    // Checked in every case, also where the file holds the password unscrambled.
    EXPECT_EQ(run.output.find("segredo"), std::string::npos) << "never a password";
    EXPECT_EQ(run.output.find("'$"), std::string::npos) << "nor the characters the conversion error quotes";
  }
}

TEST_F(PainelCheck, AMissingOrUnreadableSettingsFileEndsTheCheckWithCode2) {
  const auto path = folder_.path() / "painel.ini";
  // Nothing has been written to the folder yet, so this run meets a missing file.
  CheckRun run = RunCheck(path);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.output.find("does not exist"), std::string::npos) << run.output;

  WriteWholeFile(path, Settings("localhost", "leitor", "segredo"));
  // Replaces the whole mode with 0600, so that a user other than the owner is refused.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // Lets other users pass through the folder, so that the refusal comes from the file's own mode
  // and not from the folder above it.
  std::filesystem::permissions(folder_.path(), std::filesystem::perms::others_exec, std::filesystem::perm_options::add);
  // Root reads a file whatever its mode, so as root the check is run as nobody. Another user
  // cannot switch to nobody and takes away its own rights to the file instead.
  const bool root = ::geteuid() == 0;
  if (!root) std::filesystem::permissions(path, std::filesystem::perms::none);
  run = RunCheck(path, root);
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_NE(run.output.find("cannot be read by"), std::string::npos) << run.output;
  // The text stops at the leading zero because the mode differs between the two ways: 0600 as
  // root, no bits at all otherwise.
  EXPECT_NE(run.output.find("mode 0"), std::string::npos) << "names the owner and the mode\n" << run.output;
}

TEST_F(PainelCheck, NamesTheFileEachOptionalSettingComesFromAndReadsTheConnectionFromTheSettingsFileAlone) {
  Table(Standard, true);
  const auto path = folder_.path() / "painel.ini";
  // Layout is set here and again in the drop-in, where fit must win. Color is set only here and
  // must still be reported as coming from this file.
  WriteWholeFile(path, Settings("localhost", "leitor", "segredo") + "[Display]\nLayout=design\nColor=#102030\n");
  std::filesystem::create_directory(folder_.path() / "painel.d");
  const auto chain = folder_.path() / "painel.d" / "10-chain.ini";
  // The host in the drop-in is the one that cannot be reached in the cases above, so exit code 0
  // below proves that it was not used for the connection.
  WriteWholeFile(chain, "[Display]\nLayout=fit\n[HostName]\nHostName=127.0.0.2\n");
  const CheckRun run = RunCheck(path);
  EXPECT_EQ(run.exitCode, 0) << "connected to the settings file's host\n" << run.output;
  for (const std::string& text :
       std::vector<std::string>{"drop-in:      " + chain.string(), "the section [HostName] is a connection setting",
                                "optional:     [Display] Layout=fit  (from " + chain.string() + ")",
                                "optional:     [Display] Color=#102030  (from " + path.string() + ")"})
    EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
}

TEST_F(PainelCheck, SaysHowTheConnectionIsEncrypted) {
  if (!testserver::TcpAvailable()) GTEST_SKIP() << "no private server on 127.0.0.1:3306";
  Table(Standard, true);
  const auto path = folder_.path() / "painel.ini";
  const std::string settings = Settings("127.0.0.1", "leitor", "segredo");
  WriteWholeFile(path, settings);
  CheckRun run = RunCheck(path);
  EXPECT_NE(run.output.find("encryption:   none"), std::string::npos) << run.output;

  // The same settings with a [TLS] section added, so the difference in the output comes from that
  // section alone. CA names the authority the server's certificate is checked against.
  WriteWholeFile(path, settings + "[TLS]\nMode=verify\nCA=" + testserver::TlsFolder() + "/ca.pem\n");
  run = RunCheck(path);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // Ends at the dot so that either TLS 1.2 or 1.3 passes, whichever the two sides agree on.
  EXPECT_NE(run.output.find("encryption:   TLSv1."), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("the server's certificate checked: its authority and the host name"), std::string::npos)
      << run.output;
}

// A host name that stands for two addresses, neither of which answers (their packets dropped), in
// a network and a hosts file of the check's own: the connect gives up within its 20 s bound, after
// trying both, in every TLS mode. One library waited the whole bound on the first and then without
// any bound; with verify the older one (Debian 12) walked both addresses itself on each try.
TEST(PainelCheckConnect, GivesUpWithinItsBoundWhenTheHostNameStandsForTwoSilentAddresses) {
  if (::geteuid() != 0) GTEST_SKIP() << "a network and a hosts file of its own need root";
  TempFolder folder;
  WriteWholeFile(folder.path() / "hosts", "192.0.2.1 twice.invalid\n192.0.2.2 twice.invalid\n");
  // Both addresses are put on the loopback device and their incoming packets dropped, so a connect
  // gets silence and not a quick refusal. The steps are joined by &&, so if one fails the check
  // does not start and its expected text is missing. exec replaces the shell with the check, whose
  // exit code is then the one reported.
  WriteWholeFile(
      folder.path() / "silent.sh",
      "ip link set lo up && ip addr add 192.0.2.1/32 dev lo && ip addr add 192.0.2.2/32 dev lo &&\n"
      "nft add table ip silent && nft add chain ip silent input '{ type filter hook input priority 0; }' &&\n"
      "nft add rule ip silent input ip daddr 192.0.2.0/24 drop &&\n"
      "mount --bind '" +
          (folder.path() / "hosts").string() + "' /etc/hosts && exec \"$@\"\n");
  // The mount and network namespaces keep the bound hosts file and the firewall rules away from
  // the rest of the machine; they vanish with the process. The trailing space separates the script
  // from the program RunCheck adds, which reaches the script as "$@".
  const std::string within = "unshare --mount --net sh '" + (folder.path() / "silent.sh").string() + "' ";
  for (const std::string& tls : std::vector<std::string>{
           "", "[TLS]\nMode=required\n", "[TLS]\nMode=verify\nCA=" + testserver::TlsFolder() + "/ca.pem\n"}) {
    SCOPED_TRACE(tls.empty() ? "no TLS" : tls);
    WriteWholeFile(folder.path() / "painel.ini", Settings("twice.invalid", "leitor", "segredo") + tls);
    // The steady clock does not jump when the system time is set, so the measured time is real.
    const auto start = std::chrono::steady_clock::now();
    const CheckRun run = RunCheck(folder.path() / "painel.ini", false, within);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(run.exitCode, 1) << run.output;
    // An address appears here only if the connect got past the first one.
    EXPECT_NE(run.output.find("'twice.invalid' (192.0.2.2)"), std::string::npos) << "the second address tried\n"
                                                                                 << run.output;
    // The five seconds on top leave room for starting the process and setting up its network: with
    // a bound of 20 s the run must end within 25.
    EXPECT_LT(took, TZConnection::ConnectTimeoutSeconds + 5) << run.output;
  }
}

// The card's import of the settings judges a file alone before it takes it in place of the last good
// one: whole, it can be used without a server; cut short, it cannot.
TEST(PainelCheckOffline, JudgesTheFileAloneAndRefusesOneCutShort) {
  TempFolder folder;
  const auto path = folder.path() / "painel.ini";
  // The host name cannot be resolved, so code 0 for the whole file shows that no connection was
  // needed.
  const std::string whole = Settings("db.invalid", "leitor", "segredo");
  // Keeps five characters of the last header, so the text ends in "[Pass" and the three sections
  // before it are whole.
  const std::string cutShort(whole, 0, whole.find("[PassWord]") + 5);
  // Ends just before [User_Name], so HostName and DataBase remain and the other two are reported
  // together.
  const std::string half(whole, 0, whole.find("[User_Name]"));
  const struct {
    const char* name;
    std::string text;
    int exitCode;
    const char* said;
    // clang-format off
  } cases[] = {
      {"whole", whole, 0, "result: the file can be used (not connected: --offline)"},
      {"cut short", cutShort, 1, "the file holds no PassWord: cut short, or never whole"},
      {"half of it", half, 1, "the file holds no User_Name, PassWord"},
      {"empty", "", 1, "the file holds no HostName, DataBase, User_Name, PassWord"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteWholeFile(path, c.text);
    const CheckRun run = RunCheck(path, false, "", "--offline");
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
    // A run that connects prints a line starting with "server:", as the good case above expects.
    EXPECT_EQ(run.output.find("server:"), std::string::npos) << "no connection";
  }
}
