/*
 * Owns a datagram socket bound to a path in the file system and splits what arrives there into
 * lines. The constructor binds the socket or throws, Take empties the queue without ever waiting,
 * and the destructor removes the path again.
 */
#include "NotifyRelay.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

NotifyRelay::NotifyRelay(std::string path) : path_(std::move(path)) {
  sockaddr_un address{};
  // The terminating zero must fit as well, hence >=: where sun_path has 108 bytes, as on Linux, a
  // path of 107 passes and one of 108 throws.
  if (path_.size() >= sizeof address.sun_path) throw std::system_error(ENAMETOOLONG, std::generic_category(), path_);
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
  fd_ = FileDescriptor(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd_.Valid()) throw std::system_error(errno, std::generic_category(), "notify socket");
  ::unlink(path_.c_str());  // left by a kiosk that was killed
  // Only the panel's user may speak for the service.
  const mode_t mask = ::umask(0077);
  const int bound = ::bind(fd_.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
  const int error = errno;
  ::umask(mask);
  if (bound != 0) throw std::system_error(error, std::generic_category(), "notify socket " + path_);
}

NotifyRelay::~NotifyRelay() {
  ::unlink(path_.c_str());
}

std::vector<std::string> NotifyRelay::Take() const {
  std::vector<std::string> lines;
  char buffer[4096];
  for (;;) {
    const ssize_t size = ::recv(fd_.Get(), buffer, sizeof buffer, 0);
    if (size <= 0) break;
    const std::string message(buffer, static_cast<std::size_t>(size));
    // "READY=1\nSTATUS=ok\n" gives two lines: the last newline moves start to the message's size,
    // which ends the loop.
    for (std::size_t start = 0; start < message.size();) {
      const std::size_t end = message.find('\n', start);
      const std::string line = message.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (!line.empty()) lines.push_back(line);
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  return lines;
}
