/*
 * Resolves a host name on a detached thread while the caller waits for the answer no longer than
 * its bound. Both sides hold the LookUp through a shared_ptr, so an answer that comes after the
 * caller has left still has somewhere to go.
 */
#include "HostAddresses.h"

#include <arpa/inet.h>
#include <errmsg.h>
#include <netdb.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "SqlError.h"
#include "SystemErrorText.h"

namespace {

// A look-up on a thread of its own, which the connect waits for within its bound; one that the
// connect gave up on ends by itself when the resolver does, and nobody reads its answer.
struct LookUp {
  std::mutex mutex;
  std::condition_variable answered;
  bool done = false;
  int error = 0;
  std::vector<std::string> addresses;
};

void Resolve(const std::string& host, LookUp& lookUp) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // With one socket type asked for, the resolver does not repeat each address for stream, datagram
  // and raw sockets.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int error = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
  const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> owned(error == 0 ? found : nullptr, ::freeaddrinfo);
  std::vector<std::string> addresses;
  for (const addrinfo* entry = owned.get(); entry; entry = entry->ai_next) {
    char text[NI_MAXHOST] = "";
    // NI_NUMERICHOST writes the address as digits without a reverse look-up; an entry that cannot
    // be written is skipped.
    if (::getnameinfo(entry->ai_addr, entry->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) != 0) continue;
    if (std::find(addresses.begin(), addresses.end(), text) == addresses.end()) addresses.emplace_back(text);
  }
  // Locked only after the slow calls: wait_for must take the mutex again before it can return, so
  // holding it during getaddrinfo would defeat the caller's bound.
  const std::lock_guard lock(lookUp.mutex);
  lookUp.error = error;
  lookUp.addresses = std::move(addresses);
  lookUp.done = true;
  lookUp.answered.notify_all();
}

}  // namespace

std::vector<std::string> HostAddresses(const std::string& host, std::chrono::steady_clock::duration bound) {
  // Only scratch space for inet_pton, sized for the larger IPv6 form.
  unsigned char address[sizeof(in6_addr)];
  if (host.empty() || host == "localhost" || inet_pton(AF_INET, host.c_str(), address) == 1 ||
      inet_pton(AF_INET6, host.c_str(), address) == 1)
    return {};
  const auto unknown = [&host](const std::string& why) {
    return EZSQLException("SQL Error: Unknown server host '" + host + "' (" + why + ")", CR_UNKNOWN_HOST);
  };
  const auto lookUp = std::make_shared<LookUp>();
  try {
    // The lambda copies the host and the pointer because the thread may outlive this call and its
    // arguments.
    std::thread([lookUp, host] { Resolve(host, *lookUp); }).detach();
  } catch (const std::system_error& error) {
    throw unknown(std::string("cannot look the name up: ") + error.what());
  }
  std::unique_lock lock(lookUp->mutex);
  // The predicate covers an answer given before the wait began, as well as spurious wake-ups.
  if (!lookUp->answered.wait_for(lock, bound, [&] { return lookUp->done; })) {
    // Rounded up, so a bound of 300 ms is reported as 1 s, not 0.
    const auto seconds = std::chrono::ceil<std::chrono::seconds>(bound).count();
    throw unknown("the name servers did not answer within " + std::to_string(seconds) + " s");
  }
  if (lookUp->error == EAI_SYSTEM) throw unknown(SystemErrorText(errno));
  if (lookUp->error != 0) throw unknown(LookUpErrorText(lookUp->error));
  return lookUp->addresses;
}
