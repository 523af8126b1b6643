/*
 * Creates the data module from a settings file and checks what comes of it: a connection, a
 * warning dialog with the program ending, or, under the service, refusals without a dialog. Each
 * test first puts the settings file in some state, then calls DoCreate, then looks at the dialogs
 * the watcher caught, the application's terminating flag and the connection. The settings path is
 * shared by all tests, so the fixture clears it before and after each one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "Application.h"
#include "BuildSettings.h"
#include "DialogWatcher.h"
#include "TestServer.h"
#include "dmDados.h"

namespace {

// The data module's creation as the program runs it: the settings file lies beside this test
// program, dialogs are read and dismissed as a person would.
class DataModuleCreate : public testing::Test {
 protected:
  void SetUp() override {
    if (!testserver::Available()) GTEST_SKIP() << "no private MariaDB server";
    testserver::CreateStandardOrderTable("BANCO");
    // Some tests put a directory at this path, so remove_all is used, which takes a file, a
    // directory or nothing.
    std::filesystem::remove_all(SettingsPath());
    application_ = std::make_unique<TApplication>(argc_, argv_);
    watcher_ = std::make_unique<DialogWatcher>();
  }
  // Runs after a skipped SetUp too, when both pointers are still null and resetting them does
  // nothing. The watcher goes before the application, the reverse of their creation.
  void TearDown() override {
    watcher_.reset();
    application_.reset();
    std::filesystem::remove_all(SettingsPath());
  }

  // The password is written as given, so a caller passes it in its scrambled form; empty suits the
  // private server's root. The stream is a temporary, closed at the end of the statement, so the
  // file is complete before DoCreate reads it.
  static void WriteSettings(const std::string& password) {
    std::ofstream(SettingsPath()) << "[HostName]\nHostName=localhost\n[DataBase]\nDataBase=BANCO\n"
                                     "[User_Name]\nUser_Name=root\n[PassWord]\nPassWord="
                                  << password << "\n";
  }

  void ExpectWarning(const QString& secondLine) {
    // Guards the front() below: on a failure it leaves this helper, though not the test that
    // called it.
    ASSERT_EQ(watcher_->Shown().size(), 1u);
    const ShownDialog& shown = watcher_->Shown().front();
    EXPECT_EQ(shown.caption, "Aviso");
    EXPECT_EQ(shown.text, QString::fromUtf8("Não foi possível Conectar ao Banco de Dados!\n") + secondLine);
    EXPECT_EQ(shown.icon, QMessageBox::Warning);
    EXPECT_EQ(shown.buttons, QStringList{"OK"});
    EXPECT_TRUE(Application->Terminating());
    EXPECT_FALSE(dados_.Conexao.Connected());
  }

  // The arguments are members, not locals of SetUp, so that they outlive the application object
  // built on them. As in main, the list ends with a null pointer.
  int argc_ = 1;
  char name_[16] = "db_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<TApplication> application_;
  std::unique_ptr<DialogWatcher> watcher_;
  // Built with the fixture, before the application exists; connecting is left to DoCreate, so a
  // test can still change the library names first.
  TDados dados_;
};

}  // namespace

TEST_F(DataModuleCreate, ConnectsWithTheSettingsFile) {
  WriteSettings("");
  dados_.DoCreate();
  EXPECT_TRUE(dados_.Conexao.Connected());
  EXPECT_EQ(dados_.Conexao.Database, "BANCO");
  EXPECT_TRUE(watcher_->Shown().empty());
  EXPECT_FALSE(Application->Terminating());
}

TEST_F(DataModuleCreate, FirstStartWritesTheSettingsAndTriesThem) {
  // The private server's root has no password, so the first-start password is refused: the
  // refusal shows that it was sent.
  dados_.DoCreate();
  EXPECT_TRUE(std::filesystem::is_regular_file(SettingsPath()));
  EXPECT_EQ(dados_.Conexao.User, "root");
  // The settings written at the first start are also applied in the same run, not only saved for
  // the next one.
  EXPECT_EQ(dados_.Conexao.Password, DefaultPassword);
  ExpectWarning("SQL Error: Access denied for user 'root'@'localhost' (using password: YES)");
}

TEST_F(DataModuleCreate, ABrokenPasswordIsReportedBeforeAnyValueIsApplied) {
  WriteSettings("0AX1");
  dados_.DoCreate();
  // The message quotes X1, the second pair of characters in 0AX1, so the first pair was accepted
  // and the second stopped the conversion.
  ExpectWarning("'$X1' is not a valid integer value");
  // The file says localhost, so an empty host shows that nothing from it was applied. The user in
  // the next check could not show this, being root in the file as well.
  EXPECT_EQ(dados_.Conexao.HostName, "");
  EXPECT_EQ(dados_.Conexao.User, "root");
}

TEST_F(DataModuleCreate, AMissingClientLibraryIsReported) {
  // Good settings, so that the library is the only thing that can fail.
  WriteSettings("");
  dados_.Conexao.SetLibraryNames({"libmysql51.dll", "libmysql50.dll", "libmysql.dll"});
  dados_.DoCreate();
  ExpectWarning("None of the dynamic libraries can be found: libmysql51.dll, libmysql50.dll, libmysql.dll");
}

TEST_F(DataModuleCreate, UnderTheServiceSettingsThatWereNotReadAreNeverUsedToLogIn) {
  // The server counts every connection attempt, this query's own included. If the first call reads
  // 40 and the panel never tries to log in, the second reads 41.
  const auto logins = [] { return std::stoi(testserver::Column("SHOW GLOBAL STATUS LIKE 'Connections'", 1).at(0)); };
  const struct {
    const char* name;
    // Puts the settings path in its bad state; it runs after the path was cleared.
    std::function<void()> spoil;
    std::string refusal;
    // clang-format off
  } cases[] = {
      {"a password that is not scrambled text", [] { WriteSettings("0AX1"); },
       "The PassWord value in " + SettingsPath() +
           " is not scrambled text: set it with painel-senha, then restart the panel"},
      {"a settings file that cannot be written at the first start",
       [] { std::filesystem::create_directory(SettingsPath()); },
       "The settings in " + SettingsPath() + " could not be read: mend the file, then restart the panel"},
  };
  // clang-format on
  ::setenv("PAINEL_UNATTENDED", "1", 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The first case leaves a file here, and the second could not create its directory over it.
    std::filesystem::remove_all(SettingsPath());
    c.spoil();
    // A new module for each case, so that no refusal is carried over from the case before.
    TDados dados;
    const int before = logins();
    try {
      dados.DoCreate();
    } catch (const EIniFileException&) {
      // The general error report's, as by hand.
    }
    EXPECT_TRUE(watcher_->Shown().empty()) << "no warning under the service";
    EXPECT_FALSE(Application->Terminating());
    // Twice, because a refused open must not make the next one fall back to a login with the
    // values at hand.
    for (int refresh = 0; refresh < 2; ++refresh) {
      try {
        dados.qManut.Open();
        ADD_FAILURE() << "the query opened";
      } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), c.refusal);
      }
    }
    EXPECT_EQ(logins(), before + 1) << "only this test's own count of logins";
  }
  ::unsetenv("PAINEL_UNATTENDED");
}

TEST_F(DataModuleCreate, AServerThatDemandsEncryptionIsReachedThroughTheTlsSection) {
  if (!testserver::TcpAvailable()) GTEST_SKIP() << "no private server on 127.0.0.1:3306";
  testserver::Sql(
      "CREATE OR REPLACE USER 'cifrado'@'%' IDENTIFIED BY 'segredo'; GRANT SELECT ON BANCO.* TO "
      "'cifrado'@'%'");
  // Held in a named object until the test ends, so that both connects below meet the server's
  // demand.
  const testserver::SecureTransportRequired encryptedOnly;
  const std::string settings =
      "[HostName]\nHostName=127.0.0.1\n[DataBase]\nDataBase=BANCO\n[User_Name]\n"
      "User_Name=cifrado\n[PassWord]\nPassWord=" +
      ScrambleText("C", "segredo") + "\n";

  std::ofstream(SettingsPath()) << settings;
  dados_.DoCreate();
  // The server's own refusal, as MariaDB 10.11 and 11.8 word it.
  ASSERT_EQ(watcher_->Shown().size(), 1u);
  // The text from the second line on: the first is the panel's own sentence, the rest the server's
  // refusal.
  const QString refusal = watcher_->Shown().front().text.section('\n', 1);
  EXPECT_TRUE(refusal == "SQL Error: Access denied for user 'cifrado'@'localhost' (using password: YES)" ||
              refusal.startsWith("SQL Error: Connections using insecure transport are prohibited"))
      << refusal.toStdString();
  // The wording was checked above, as it differs between servers; this adds the first line, the
  // icon, the button and the closed connection.
  ExpectWarning(refusal);

  // Opening the stream empties the file, so the same settings are written again with the section
  // added.
  std::ofstream(SettingsPath()) << settings << "[TLS]\nMode=verify\nCA=" << testserver::TlsFolder() << "/ca.pem\n";
  // A second module, since the first has already failed with the settings it read.
  TDados encrypted;
  testing::internal::CaptureStderr();
  encrypted.DoCreate();
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(encrypted.Conexao.Connected());
  EXPECT_NE(log.find("connected to database BANCO on 127.0.0.1 as cifrado (server "), std::string::npos) << log;
  // The digit after the dot is left open, so that either TLS 1.2 or 1.3 passes.
  EXPECT_NE(log.find(", encrypted with TLSv1."), std::string::npos) << log;
}

TEST_F(DataModuleCreate, UnwritableSettingsEscapeToTheGeneralErrorReport) {
  // A directory in the file's place cannot be written even by root, whom a read-only mode would
  // not stop.
  std::filesystem::create_directory(SettingsPath());
  EXPECT_THROW(dados_.DoCreate(), EIniFileException);

  // Through the application object: the report, and start-up goes on with the module created.
  TDados* created = nullptr;
  Application->CreateForm(created);
  EXPECT_NE(created, nullptr);
  ASSERT_EQ(watcher_->Shown().size(), 1u);
  const ShownDialog& shown = watcher_->Shown().front();
  EXPECT_EQ(shown.caption, "db_tests") << "the title of the program file db_tests";
  EXPECT_EQ(shown.text, QString::fromStdString("Unable to write to " + SettingsPath() + "."));
  EXPECT_EQ(shown.icon, QMessageBox::Critical);
  EXPECT_FALSE(Application->Terminating());
  EXPECT_FALSE(created->Conexao.Connected());
}
