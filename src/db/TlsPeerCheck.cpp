#include "TlsPeerCheck.h"

#include <arpa/inet.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

namespace {

// Connector/C 3.4's option that replaces its check of the server's certificate; the headers of
// 3.3, which this program may be built with, do not name it.
constexpr int TlsVerificationCallbackOption = 7031;

// The beginning of the library's TLS handle, the same in every 3.x version: the third member is
// OpenSSL's connection.
struct LibraryTls {
  void* data;
  void* pvio;
  SSL* ssl;
};

// The check of the connect going on on this thread; a connect runs wholly on the thread that
// asked for it.
thread_local TlsPeerCheck* current = nullptr;

bool IsAddress(const std::string& host) {
  unsigned char address[sizeof(in6_addr)];
  return inet_pton(AF_INET, host.c_str(), address) == 1 || inet_pton(AF_INET6, host.c_str(), address) == 1;
}

std::string FromEnvironment(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

std::string UtcText(std::time_t moment) {
  std::tm utc{};
  gmtime_r(&moment, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &utc);
  return text;
}

std::optional<long long> ValidFrom(X509* certificate) {
  std::tm from{};
  if (ASN1_TIME_to_tm(X509_get0_notBefore(certificate), &from) != 1) return std::nullopt;
  return static_cast<long long>(timegm(&from));
}

}  // namespace

std::string ClockHint(const std::string& error, std::optional<long long> validFrom) {
  // OpenSSL's own words for X509_V_ERR_CERT_NOT_YET_VALID, whichever side checked.
  if (error.find("certificate is not yet valid") == std::string::npos) return {};
  return std::string(": the server's certificate is valid ") +
         (validFrom ? "from " + UtcText(static_cast<std::time_t>(*validFrom)) : "from a later time") +
         ", and this machine's clock says " + UtcText(std::time(nullptr)) + ": is the clock set?";
}

TrustLocations SystemTrust() {
  TrustLocations trust{FromEnvironment(X509_get_default_cert_file_env(), X509_get_default_cert_file()),
                       FromEnvironment(X509_get_default_cert_dir_env(), X509_get_default_cert_dir())};
  // The library refuses a file it cannot read; the folder may hold the authorities instead.
  if (access(trust.file.c_str(), R_OK) != 0) trust.file.clear();
  return trust;
}

TlsPeerCheck::TlsPeerCheck(const ClientLibrary& library, MYSQL* handle, std::string host)
    : host_(std::move(host)), outer_(current) {
  // The option's value is the function itself.
  const auto check = reinterpret_cast<const void*>(&TlsPeerCheck::Check);
  installed_ = library.options(handle, static_cast<mysql_option>(TlsVerificationCallbackOption), check) == 0;
  current = this;
}

TlsPeerCheck::~TlsPeerCheck() {
  current = outer_;
}

int TlsPeerCheck::Check(void* libraryTls, unsigned /*flags*/) {
  TlsPeerCheck* self = current;
  SSL* ssl = libraryTls ? static_cast<LibraryTls*>(libraryTls)->ssl : nullptr;
  if (!self) return 1;
  self->failure_.clear();
  X509* certificate = ssl ? SSL_get0_peer_certificate(ssl) : nullptr;
  if (!certificate) {
    self->failure_ = "TLS/SSL error: the server showed no certificate";
    return 1;
  }
  if (const long chain = SSL_get_verify_result(ssl); chain != X509_V_OK) {
    const std::string error = X509_verify_cert_error_string(chain);
    self->failure_ = "TLS/SSL error: " + error + ClockHint(error, ValidFrom(certificate));
    return 1;
  }
  // A socket's "localhost" is checked as the name it is.
  const bool named = IsAddress(self->host_)
                         ? X509_check_ip_asc(certificate, self->host_.c_str(), 0) == 1
                         : X509_check_host(certificate, self->host_.data(), self->host_.size(), 0, nullptr) == 1;
  if (!named) {
    self->failure_ = "TLS/SSL error: Hostname verification failed: the certificate does not name " + self->host_;
    return 1;
  }
  return 0;
}
