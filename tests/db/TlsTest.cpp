#include <gtest/gtest.h>
#include <mysql.h>

#include <QStringList>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <thread>

#include "ClientLibrary.h"
#include "TempFolder.h"
#include "TestServer.h"
#include "TlsPeerCheck.h"
#include "ZConnection.h"

namespace {

void Shell(const std::string& command) {
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// The private server as a managed service has it: over TCP only encrypted connections, its
// certificate from the test authority. The test makes a second authority that signed nothing the
// server shows, and a client certificate from the server's own authority.
class Tls : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!testserver::TcpAvailable()) return;
    folder_ = std::make_unique<TempFolder>();
    const std::string dir = folder_->path().string(), server = testserver::TlsFolder();
    Shell("cd '" + dir +
          "' && openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=another authority' "
          "-keyout other.key -out other.pem 2>/dev/null && "
          "openssl req -newkey rsa:2048 -nodes -subj '/CN=painel client' -keyout client.key -out client.csr "
          "2>/dev/null && openssl x509 -req -in client.csr -CA '" +
          server + "/ca.pem' -CAkey '" + server +
          "/ca.key' -CAcreateserial -CAserial client.srl -days 2 -out client.pem 2>/dev/null");
    testserver::Sql(
        "CREATE OR REPLACE USER 'cifrado'@'%' IDENTIFIED BY 'segredo';"
        "CREATE OR REPLACE USER 'certificado'@'%' IDENTIFIED BY 'segredo' REQUIRE X509");
    encryptedOnly_ = std::make_unique<testserver::SecureTransportRequired>();
  }
  static void TearDownTestSuite() {
    encryptedOnly_.reset();
    folder_.reset();
  }
  void SetUp() override {
    if (!testserver::TcpAvailable()) GTEST_SKIP() << "no private server on 127.0.0.1:3306";
  }

  static std::string File(const std::string& name) { return (folder_->path() / name).string(); }
  static std::string ServerCA() { return testserver::TlsFolder() + "/ca.pem"; }

  struct Outcome {
    std::string error;       // empty when connected
    std::string encryption;  // of the open connection
  };
  static Outcome Connect(const std::string& host, const std::string& user, const TlsOptions& tls) {
    TZConnection connection;
    connection.HostName = host;
    connection.User = user;
    connection.Password = "segredo";
    connection.Tls = tls;
    try {
      connection.SetConnected(true);
      return {"", connection.Encryption()};
    } catch (const Exception& error) {
      return {error.Message(), ""};
    }
  }

  static std::unique_ptr<TempFolder> folder_;
  static std::unique_ptr<testserver::SecureTransportRequired> encryptedOnly_;
};
std::unique_ptr<TempFolder> Tls::folder_;
std::unique_ptr<testserver::SecureTransportRequired> Tls::encryptedOnly_;

}  // namespace

TEST_F(Tls, ConnectsToAServerThatDemandsEncryptionOnlyAsTheModeSays) {
  const struct {
    const char* name;
    const char* host;
    const char* user;
    TlsOptions tls;
    const char* error;  // a part of the message, or of one of '|'-separated wordings; "" when it connects
    // clang-format off
  } cases[] = {
      {"no TLS: the server's own refusal, as MariaDB 10.11 and 11.8 word it",
       "127.0.0.1",
       "cifrado",
       {},
       "SQL Error: Access denied for user 'cifrado'|SQL Error: Connections using insecure transport are prohibited"},
      {"verify with the server's authority",
       "127.0.0.1",
       "cifrado",
       {TlsMode::Verify, ServerCA(), "", ""},
       ""},
      {"verify with another authority",
       "127.0.0.1",
       "cifrado",
       {TlsMode::Verify, File("other.pem"), "", ""},
       "certificate"},
      {"verify, a local address the certificate does not give",
       "::1",
       "cifrado",
       {TlsMode::Verify, ServerCA(), "", ""},
       "Validation of SSL server certificate failed|Hostname verification failed"},
      {"verify, a host name the certificate does not give",
       "127.1",
       "cifrado",
       {TlsMode::Verify, ServerCA(), "", ""},
       "Validation of SSL server certificate failed|Hostname verification failed"},
      {"required: encrypted, whatever signed the certificate",
       "127.0.0.1",
       "cifrado",
       {TlsMode::Required, File("other.pem"), "", ""},
       ""},
      {"an account that asks for a client certificate, given one",
       "127.0.0.1",
       "certificado",
       {TlsMode::Verify, ServerCA(), File("client.pem"), File("client.key")},
       ""},
      {"an account that asks for a client certificate, without one",
       "127.0.0.1",
       "certificado",
       {TlsMode::Verify, ServerCA(), "", ""},
       "SQL Error: Access denied for user 'certificado'"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = Connect(c.host, c.user, c.tls);
    if (std::string(c.error).empty()) {
      EXPECT_EQ(outcome.error, "");
      EXPECT_EQ(outcome.encryption.rfind("TLSv1.", 0), 0u) << outcome.encryption;
    } else {
      bool worded = false;
      for (const QString& wording : QString(c.error).split('|'))
        worded = worded || outcome.error.find(wording.toStdString()) != std::string::npos;
      EXPECT_TRUE(worded) << outcome.error;
    }
  }
}

TEST_F(Tls, VerifyWithoutAnAuthorityTrustsTheSystemsAuthorities) {
  const TlsOptions verify{TlsMode::Verify, "", "", ""};
  // Also where the client library would skip the check: a local address, an account with a password.
  EXPECT_NE(Connect("127.0.0.1", "cifrado", verify).error, "") << "the test authority is not the system's";
  // OpenSSL takes the system's authorities from here when it is set.
  ::setenv("SSL_CERT_FILE", ServerCA().c_str(), 1);
  const Outcome trusted = Connect("127.0.0.1", "cifrado", verify);
  ::unsetenv("SSL_CERT_FILE");
  EXPECT_EQ(trusted.error, "");
  EXPECT_NE(trusted.encryption, "");
}

TEST_F(Tls, OffIsAPlainConnectionWhereTheServerAllowsOne) {
  encryptedOnly_.reset();
  const Outcome plain = Connect("127.0.0.1", "cifrado", {});
  encryptedOnly_ = std::make_unique<testserver::SecureTransportRequired>();
  EXPECT_EQ(plain.error, "");
  EXPECT_EQ(plain.encryption, "");
}

namespace {

// For as long as it lives, the private server shows a certificate from its own authority for
// `names` whose validity begins `seconds` from now (a board whose clock is behind sees every
// certificate so).
class ServerCertificate {
 public:
  ServerCertificate(const std::string& folder, int seconds, const std::string& names = "DNS:localhost,IP:127.0.0.1")
      : server_(testserver::TlsFolder()), folder_(folder) {
    char start[32];
    const std::time_t from = std::time(nullptr) + seconds;
    std::tm utc{};
    std::strftime(start, sizeof start, "%Y%m%d%H%M%SZ", gmtime_r(&from, &utc));
    Shell("cd '" + folder_ +
          "' && : >index.txt && echo 1000 >serial && printf '%s\\n' '[ca]' 'default_ca=own' '[own]' 'dir=.' "
          "'database=index.txt' 'new_certs_dir=.' 'serial=serial' 'policy=any' 'default_md=sha256' '[any]' "
          "'commonName=supplied' >ca.cnf && printf 'subjectAltName=" +
          names +
          "\\n' >san.ext && "
          "openssl ca -batch -notext -config ca.cnf -cert '" +
          server_ + "/ca.pem' -keyfile '" + server_ + "/ca.key' -in '" + server_ +
          "/server.csr' -extfile san.ext -startdate " + start +
          " -enddate 20361231000000Z -out later.pem 2>/dev/null && cp '" + server_ +
          "/server.pem' shown.pem && cp later.pem '" + server_ + "/server.pem'");
    testserver::Sql("FLUSH SSL");
  }
  ~ServerCertificate() {
    std::error_code ignored;
    std::filesystem::copy_file(folder_ + "/shown.pem", server_ + "/server.pem",
                               std::filesystem::copy_options::overwrite_existing, ignored);
    testserver::Sql("FLUSH SSL");
  }
  ServerCertificate(const ServerCertificate&) = delete;
  ServerCertificate& operator=(const ServerCertificate&) = delete;

 private:
  std::string server_, folder_;
};

}  // namespace

TEST_F(Tls, ACertificateNotValidYetAsksWhetherTheClockIsSetAndConnectsOnceItIs) {
  const TempFolder folder;
  const std::time_t start = std::time(nullptr);
  const ServerCertificate later(folder.path().string(), 4);
  const TlsOptions verify{TlsMode::Verify, ServerCA(), "", ""};
  const std::string early = Connect("127.0.0.1", "cifrado", verify).error;
  EXPECT_NE(early.find("certificate is not yet valid: the server's certificate is valid from "), std::string::npos)
      << early;
  EXPECT_NE(early.find(", and this machine's clock says "), std::string::npos) << early;
  EXPECT_NE(early.find(": is the clock set?"), std::string::npos) << early;

  std::this_thread::sleep_until(std::chrono::system_clock::from_time_t(start + 6));
  EXPECT_EQ(Connect("127.0.0.1", "cifrado", verify).error, "") << "the clock has caught up with the certificate";
}

// The program's own check asked for "localhost" (the name a site most often writes) finds it in the
// certificate or refuses a certificate that names other hosts, as for any other name. Over TCP to the loopback address, as a
// settings file that names "localhost" reaches the server over the socket, where Connector/C 3.4
// checks nothing at all.
TEST_F(Tls, TheProgramsCheckAsksTheCertificateForLocalhostLikeAnyName) {
  const auto library = ClientLibrary::Load(ClientLibrary::DefaultNames());
  const TempFolder folder;
  const auto connects = [&](const std::string& names) {
    const ServerCertificate shown(folder.path().string(), 0, names);
    MysqlHandle handle(library->init(nullptr), MysqlCloser{library});
    const my_bool on = 1;
    library->options(handle.get(), MYSQL_OPT_SSL_ENFORCE, &on);
    library->options(handle.get(), MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
    library->options(handle.get(), MYSQL_OPT_SSL_CA, ServerCA().c_str());
    const TlsPeerCheck check(*library, handle.get(), "localhost");
    if (!check.Installed()) return std::string("not installed");
    if (library->real_connect(handle.get(), "127.0.0.1", "cifrado", "segredo", nullptr, 0, nullptr, 0))
      return std::string();
    return check.Failure();
  };
  const std::string named = connects("DNS:localhost,IP:127.0.0.1");
  if (named == "not installed")
    GTEST_SKIP() << "Connector/C " << mysql_get_client_info() << " checks the certificate itself";
  EXPECT_EQ(named, "");
  // A name of its own, so that OpenSSL does not fall back on the certificate's subject, which says
  // localhost.
  EXPECT_EQ(connects("DNS:elsewhere.invalid,IP:127.0.0.1"),
            "TLS/SSL error: Hostname verification failed: the certificate does not name localhost");
}
