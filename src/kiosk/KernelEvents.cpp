/*
 * Subscribes to the kernel's device events on a netlink socket and drains them on demand, boiling
 * a burst down to one answer.
 */
#include "KernelEvents.h"

#include <linux/netlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>

namespace {
// The kernel's own multicast group; udev's (2) carries the same events after its rules ran.
constexpr unsigned kKernelGroup = 1;
}  // namespace

KernelEvents::KernelEvents()
    : fd_(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_KOBJECT_UEVENT)) {
  if (!fd_.Valid()) throw std::system_error(errno, std::generic_category(), "netlink socket for device events");
  sockaddr_nl address{};
  address.nl_family = AF_NETLINK;
  address.nl_groups = kKernelGroup;
  if (::bind(fd_.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    throw std::system_error(errno, std::generic_category(), "netlink socket for device events");
}

bool KernelEvents::TakeDrmEvents() {
  bool drm = false;
  char buffer[8192];
  for (;;) {
    const ssize_t size = ::recv(fd_.Get(), buffer, sizeof buffer, 0);
    // The socket does not block, so an emptied queue gives -1 and ends the loop.
    if (size <= 0) break;
    // "change@/devices/.../drm/card0" and then NUL-separated KEY=VALUE lines.
    for (std::string_view rest(buffer, static_cast<std::size_t>(size)); !rest.empty();) {
      const auto end = rest.find('\0');
      const std::string_view field = rest.substr(0, end);
      // The whole field must match: a longer subsystem name that merely starts with drm does not
      // count.
      if (field == "SUBSYSTEM=drm") drm = true;
      // A last field without its NUL ends here: npos + 1 would wrap to 0, remove nothing and loop
      // for ever.
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
  }
  return drm;
}
