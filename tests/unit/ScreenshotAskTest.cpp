// painel-check --screenshot's side, against stand-ins for the panel's socket (the panel's own
// server is tested with the real program in e2e/screenshot.sh): what root's tool writes, and what
// it does with a socket that nobody serves, a refusal, and an answer without end.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>

#include "Files.h"
#include "ScreenshotAsk.h"
#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;

// A socket at `path` whose one connection is answered by `answer`, on a thread of its own.
class StandIn {
 public:
  StandIn(const fs::path& path, std::function<void(int)> answer) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    EXPECT_EQ(::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(fd_, 1), 0);
    thread_ = std::thread([this, answer] {
      const int asker = ::accept(fd_, nullptr, nullptr);
      if (asker < 0) return;
      char request[64];
      (void)::recv(asker, request, sizeof request, 0);
      answer(asker);
      ::close(asker);
    });
  }
  ~StandIn() {
    ::shutdown(fd_, SHUT_RDWR);
    thread_.join();
    ::close(fd_);
  }

 private:
  int fd_;
  std::thread thread_;
};

void Send(int fd, const std::string& bytes) {
  (void)::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

const std::string Png = std::string("\x89PNG\r\n\x1a\n", 8) + "the frame";

}  // namespace

TEST(ScreenshotAsk, WritesTheFramesPngForRootAloneAndSaysWhyNot) {
  TempFolder folder;
  const fs::path socket = folder.path() / "screenshot.socket";
  const fs::path file = folder.path() / "frame.png";
  const mode_t umask = ::umask(0);
  {
    StandIn panel(socket, [](int asker) { Send(asker, Png); });
    EXPECT_EQ(AskForScreenshot(socket, file, 5000), "");
  }
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u) << "readable by all, written by root alone, whatever the umask";
  EXPECT_EQ(ReadWholeFile(file), Png);
  ::umask(umask);
  fs::remove(socket);
  fs::remove(file);

  const struct {
    const char* name;
    std::function<void(int)> answer;  // none: a socket left behind with nothing listening
    const char* said;
    // clang-format off
  } cases[] = {
      {"a socket left by a panel that ended", nullptr, "no panel answers at"},
      {"a refusal", [](int asker) { Send(asker, "ERR busy with another screenshot\n"); },
       "the panel refused: busy with another screenshot"},
      {"no picture", [](int) {}, "the panel ended the connection without a picture"},
      {"not a PNG", [](int asker) { Send(asker, "HTTP/1.0 200 OK\r\n\r\n"); }, "the panel's answer is not a PNG"},
      {"an answer without end", [](int asker) {
         const std::string chunk(1 << 20, 'x');
         Send(asker, Png);
         for (int i = 0; i < 200; ++i) Send(asker, chunk);
       }, "the panel's answer is larger than any frame's PNG"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string said;
    if (c.answer) {
      StandIn panel(socket, c.answer);
      said = AskForScreenshot(socket, file, 5000);
    } else {
      // Bound and never listened to, as the socket of a panel that was killed.
      const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket.c_str());
      ASSERT_EQ(::bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
      ::close(stale);
      said = AskForScreenshot(socket, file, 5000);
    }
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(file)) << "nothing written";
    fs::remove(socket);
  }
}
