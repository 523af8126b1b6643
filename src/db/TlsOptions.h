// How a connection is encrypted.
#pragma once

#include <string>

enum class TlsMode {
  Off,       // not encrypted, whatever the client library would do by itself
  Required,  // encrypted; the server's certificate is not checked
  Verify,    // encrypted; the certificate must come from the authority and name the host
};

struct TlsOptions {
  TlsMode Mode = TlsMode::Off;
  std::string CA;    // PEM file of the authority; empty: the system's trusted authorities
  std::string Cert;  // PEM files of a client certificate and its key, for accounts that ask for one
  std::string Key;
};
