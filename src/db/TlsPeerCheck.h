// The server's certificate checked by this program, its chain and the host name, whatever
// shortcuts the client library takes: Connector/C 3.4 skips the host name for local addresses and
// sockets, and for an account with a password lets a signature from the server stand in for the
// chain.
#pragma once

#include <optional>
#include <string>

#include "ClientLibrary.h"

// Where OpenSSL finds the system's trusted authorities (SSL_CERT_FILE and SSL_CERT_DIR when set),
// given to the library as its authorities: with none given it would accept the server's
// signature in place of a chain.
struct TrustLocations {
  std::string file;  // empty when there is no such file
  std::string dir;
};
TrustLocations SystemTrust();

// What a refused certificate's error adds when it says the certificate is not valid yet: a board
// without a clock of its own boots at an old time until the network sets it. Names this machine's
// time and, when known, the certificate's first valid moment (seconds since 1970); empty for any
// other error.
std::string ClockHint(const std::string& error, std::optional<long long> validFrom = std::nullopt);

// For the connects made on this thread while it lives: the library hands each handshake's check
// to it instead of its own.
class TlsPeerCheck {
 public:
  TlsPeerCheck(const ClientLibrary& library, MYSQL* handle, std::string host);
  ~TlsPeerCheck();
  TlsPeerCheck(const TlsPeerCheck&) = delete;
  TlsPeerCheck& operator=(const TlsPeerCheck&) = delete;

  // false with a library that takes no check of ours: Connector/C before 3.4, which checks the
  // chain and the host name of every host itself.
  bool Installed() const { return installed_; }
  // Why the last handshake's certificate was refused, as "TLS/SSL error: ..."; empty when it was
  // not.
  const std::string& Failure() const { return failure_; }

 private:
  static int Check(void* libraryTls, unsigned flags);
  std::string host_;
  std::string failure_;
  bool installed_ = false;
  TlsPeerCheck* outer_ = nullptr;
};
