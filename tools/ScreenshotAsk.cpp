/*
 * Fetches one picture over a Unix stream socket: sends a one-line request, gathers the reply until
 * the other end closes, judges it by its first bytes and stores it. The reply carries no length,
 * so the close alone marks its end. ReplaceFile is reached only after that, so an earlier failure
 * leaves the target file alone.
 */
#include "ScreenshotAsk.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "FileDescriptor.h"
#include "FileReplace.h"
#include "SystemErrorText.h"

namespace {

constexpr char Request[] = "screenshot\n";
constexpr char PngSignature[] = "\x89PNG\r\n\x1a\n";
// An 8K frame's pixels uncompressed, with room to spare: whatever answers at the socket, root's
// tool reads no more.
constexpr std::size_t LargestAnswer = 7680u * 4320u * 4u + (1u << 20);

}  // namespace

std::string AskForScreenshot(const std::string& socketPath, const std::string& file, int boundMs) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The closing null must fit too: with Linux's 108 bytes, a path of 107 characters passes and one
  // of 108 is refused.
  if (socketPath.size() >= sizeof address.sun_path) return "the socket's path is too long: " + socketPath;
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  const FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket.Valid()) return std::string("cannot make a socket: ") + SystemErrorText(errno);
  if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // Kept at once, since building the strings below may change errno.
    const int error = errno;
    if (error == ENOENT || error == ECONNREFUSED)
      return "no panel answers at " + socketPath + ": the panel is not running, or its screenshots are off";
    if (error == EACCES) return "not allowed to reach " + socketPath + ": run it as root";
    return "cannot reach the panel at " + socketPath + ": " + SystemErrorText(error);
  }
  // MSG_NOSIGNAL turns a closed peer into an error here; without it, SIGPIPE would end the tool.
  if (::send(socket.Get(), Request, sizeof Request - 1, MSG_NOSIGNAL) != ssize_t(sizeof Request - 1))
    return std::string("the panel did not take the request: ") + SystemErrorText(errno);

  // One deadline for the whole reply, so a peer that trickles bytes cannot stretch the wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
  std::string answer;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return "the panel did not answer within " + std::to_string(boundMs / 1000) + " s";
    pollfd wait{socket.Get(), POLLIN, 0};
    // A timeout or a signal falls through to recv, which reports EAGAIN when nothing came and so
    // leads back to the deadline test.
    if (::poll(&wait, 1, static_cast<int>(left.count())) < 0 && errno != EINTR)
      return std::string("cannot wait for the panel: ") + SystemErrorText(errno);
    char buffer[65536];
    const ssize_t n = ::recv(socket.Get(), buffer, sizeof buffer, MSG_DONTWAIT);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      return std::string("the panel's answer broke off: ") + SystemErrorText(errno);
    }
    answer.append(buffer, static_cast<std::size_t>(n));
    if (answer.size() > LargestAnswer) return "the panel's answer is larger than any frame's PNG";
  }
  if (answer.starts_with("ERR ")) {
    const auto end = answer.find('\n');
    // For "ERR busy\n", end is 8, so 4 characters from position 4 give "busy"; without a newline,
    // npos takes the rest.
    return "the panel refused: " + answer.substr(4, end == std::string::npos ? end : end - 4);
  }
  if (!answer.starts_with(std::string(PngSignature, sizeof PngSignature - 1)))
    return answer.empty() ? "the panel ended the connection without a picture" : "the panel's answer is not a PNG";
  // A file of root's own, as the person asking names it, replaced whole.
  if (const std::string why = ReplaceFile(file, answer, 0644); !why.empty()) return "cannot write " + file + ": " + why;
  return {};
}
