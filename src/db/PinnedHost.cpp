#include "PinnedHost.h"

#include <dlfcn.h>
#include <netdb.h>

#include <cstring>

namespace {

// The pin of the connect going on on this thread; a connect runs wholly on the thread that asked.
thread_local PinnedHost* current = nullptr;

}  // namespace

PinnedHost::PinnedHost(std::string name, std::string address)
    : name_(std::move(name)), address_(std::move(address)), outer_(current) {
  current = this;
}

PinnedHost::~PinnedHost() {
  current = outer_;
}

const char* PinnedHost::AddressFor(const char* node) {
  for (const PinnedHost* pin = current; pin && node; pin = pin->outer_)
    if (pin->name_ == node) return pin->address_.c_str();
  return nullptr;
}

// Every look-up of the program and of the libraries it loads comes here first (the programs that
// link this export the symbol), and goes on to the C library's own, with the pinned address in place
// of its name: a numeric host is looked up as itself.
extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** result) {
  using LookUp = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
  static const auto own = reinterpret_cast<LookUp>(dlsym(RTLD_NEXT, "getaddrinfo"));
  if (!own) return EAI_SYSTEM;
  if (const char* address = PinnedHost::AddressFor(node)) node = address;
  return own(node, service, hints, result);
}
