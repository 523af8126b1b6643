// Connector/C before 3.4 checks the server's certificate against the host name it was given, and so
// must be given the name; it then looks the name up itself and tries every address, waiting without
// any bound on the second. For as long as a PinnedHost lives, the library's look-up of `name` on
// this thread finds `address` alone: the library still checks the name, and the connect goes to
// the one address whose share of the bound it was given.
#pragma once

#include <string>

class PinnedHost {
 public:
  PinnedHost(std::string name, std::string address);
  ~PinnedHost();
  PinnedHost(const PinnedHost&) = delete;
  PinnedHost& operator=(const PinnedHost&) = delete;

  // The address that a look-up of `node` on this thread is to find instead, or null.
  static const char* AddressFor(const char* node);

 private:
  std::string name_;
  std::string address_;
  PinnedHost* outer_;
};
