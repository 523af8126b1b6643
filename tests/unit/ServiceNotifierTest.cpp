/*
 * Plays the supervisor with a bound datagram socket and checks that the notifier's two messages
 * arrive there whole and in order.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "ServiceNotifier.h"
#include "TempFolder.h"

TEST(ServiceNotifier, SendsReadyAndWatchdogToTheSupervisorsSocket) {
  TempFolder folder;
  const std::string path = (folder.path() / "notify").string();
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  ::setenv("NOTIFY_SOCKET", path.c_str(), 1);
  // Built while the variable is set and used after it is cleared, so the address must be taken at
  // construction.
  const ServiceNotifier notifier;
  ::unsetenv("NOTIFY_SOCKET");
  notifier.Ready();
  notifier.Alive();

  char buffer[64];
  for (const char* expected : {"READY=1", "WATCHDOG=1"}) {
    // Without waiting, a message that was not sent fails the test instead of hanging it.
    const auto n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)), expected);
  }
  ::close(fd);
  ServiceNotifier().Alive();  // without a supervisor: nothing happens
}
