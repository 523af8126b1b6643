#include "HostAddresses.h"

#include <arpa/inet.h>
#include <errmsg.h>
#include <netdb.h>

#include <algorithm>
#include <memory>

#include "SqlError.h"
#include "SystemErrorText.h"

std::vector<std::string> HostAddresses(const std::string& host) {
  unsigned char address[sizeof(in6_addr)];
  if (host.empty() || host == "localhost" || inet_pton(AF_INET, host.c_str(), address) == 1 ||
      inet_pton(AF_INET6, host.c_str(), address) == 1)
    return {};
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (const int error = ::getaddrinfo(host.c_str(), nullptr, &hints, &found); error != 0)
    throw EZSQLException("SQL Error: Unknown server host '" + host + "' (" + LookUpErrorText(error) + ")",
                         CR_UNKNOWN_HOST);
  const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> owned(found, ::freeaddrinfo);
  std::vector<std::string> addresses;
  for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
    char text[NI_MAXHOST] = "";
    if (::getnameinfo(entry->ai_addr, entry->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) != 0) continue;
    if (std::find(addresses.begin(), addresses.end(), text) == addresses.end()) addresses.emplace_back(text);
  }
  return addresses;
}
