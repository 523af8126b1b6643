#include "Voice.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "AlsaCapture.h"
#include "Speaker.h"

namespace {

using Clock = std::chrono::steady_clock;

// How many samples espeak-ng makes of the call for `number`; a synthesis varies by a few samples.
std::size_t CallLength(const std::string& number) {
  const Speaker speaker(Voice::Language);
  const std::atomic<bool> never{false};
  return speaker.Say(Voice::Call(number), never).samples.size();
}

// The calls as the device hears them: the device's file is a pipe, and each time the device is
// opened and closed again (one call) the test keeps what came through as one call. With `pace`,
// it takes the sound at twice the pace it is heard, as a device does; without, at once.
class CallsHeard {
 public:
  explicit CallsHeard(bool pace = false) : pace_(pace) {
    std::filesystem::remove(alsacapture::File());
    EXPECT_EQ(::mkfifo(alsacapture::File().c_str(), 0600), 0);
    listener_ = std::thread([this] { Listen(); });
  }
  ~CallsHeard() {
    done_ = true;
    // Wakes a listener that waits for the next call.
    const int fd = ::open(alsacapture::File().c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
    listener_.join();
    std::filesystem::remove(alsacapture::File());
  }
  // The samples of each call heard so far.
  std::vector<std::size_t> Lengths() {
    const std::lock_guard lock(mutex_);
    return lengths_;
  }

 private:
  void Listen() {
    while (!done_) {
      const int fd = ::open(alsacapture::File().c_str(), O_RDONLY);
      if (fd < 0) return;
      std::size_t bytes = 0;
      char buffer[1764];  // 40 ms at 22,050 Hz
      for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
        bytes += static_cast<std::size_t>(n);
        if (pace_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      ::close(fd);
      const std::lock_guard lock(mutex_);
      if (bytes > 0) lengths_.push_back(bytes / 2);
    }
  }

  bool pace_;
  std::atomic<bool> done_{false};
  std::mutex mutex_;
  std::vector<std::size_t> lengths_;
  std::thread listener_;
};

bool Quiet(const Voice& voice) {
  for (int i = 0; i < 500 && voice.Speaking(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return !voice.Speaking();
}

// The calls heard are those of `numbers`, in that order: each as long as its own synthesis, give
// or take a few milliseconds (a synthesis varies, and the device may keep back a last period).
void ExpectCalls(const std::vector<std::size_t>& heard, const std::vector<std::string>& numbers) {
  ASSERT_EQ(heard.size(), numbers.size());
  for (std::size_t i = 0; i < numbers.size(); ++i)
    EXPECT_NEAR(static_cast<double>(heard[i]), static_cast<double>(CallLength(numbers[i])), 22050 / 50)
        << "call " << i << ": Pedido " << numbers[i];
}

class VoiceTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { alsacapture::Folder(); }
};

}  // namespace

TEST_F(VoiceTest, SaysPedidoAndTheNumberInBrazilianPortugueseALongerNumberTakingLonger) {
  EXPECT_GT(CallLength("1"), 22050u / 2) << "Pedido um: more than half a second";
  EXPECT_GT(CallLength("1017"), CallLength("1") + 22050u / 4) << "Pedido mil e dezessete takes longer";
  CallsHeard heard;
  {
    Voice voice;
    voice.Refreshed({"1017"}, {"1017"});
    ASSERT_TRUE(Quiet(voice));
  }
  ExpectCalls(heard.Lengths(), {"1017"});
}

TEST_F(VoiceTest, SeveralNewNumbersAreSaidInCellOrderAndOneThatLeftBeforeItsTurnIsNot) {
  CallsHeard heard;
  std::atomic<bool> hold{true};  // as a chime that still plays
  {
    Voice voice([&] { return hold.load(); });
    voice.Refreshed({"7", "7777", "1", "1017"}, {"7", "7777", "1", "1017"});
    voice.Refreshed({"500"}, {"7777", "1", "1017", "500"});  // 7 has left before its turn
    hold = false;
    ASSERT_TRUE(Quiet(voice));
  }
  ExpectCalls(heard.Lengths(), {"7777", "1", "1017", "500"});
}

TEST_F(VoiceTest, ARefreshOnlyHandsTheNumbersOverAndTheTextIsSaidAsItStands) {
  CallsHeard heard;
  std::atomic<bool> hold{true};
  {
    Voice voice([&] { return hold.load(); });
    // The chime is held, so a refresh that waited for the voice would never come back.
    voice.Refreshed({"<speak>1</speak>"}, {"<speak>1</speak>"});
    EXPECT_TRUE(voice.Speaking());
    EXPECT_TRUE(heard.Lengths().empty()) << "nothing said before the chime has ended";
    hold = false;
    ASSERT_TRUE(Quiet(voice));
  }
  // Markup is not obeyed: what stands in the brackets is said as text, so the call is longer than
  // "Pedido 1".
  const auto lengths = heard.Lengths();
  ASSERT_EQ(lengths.size(), 1u);
  EXPECT_GT(lengths[0], CallLength("1") + 22050u / 4);
}

TEST_F(VoiceTest, EndingTheVoiceWhileItSpeaksStopsItAtOnce) {
  CallsHeard heard(true);
  std::optional<Voice> voice;
  voice.emplace();
  voice->Refreshed({"1017", "2022", "3033", "4044"}, {"1017", "2022", "3033", "4044"});
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  EXPECT_TRUE(voice->Speaking());
  const auto start = Clock::now();
  voice.reset();
  // The calls still to come would take seconds; how long a stop takes is for
  // painel_bench_soundstop to measure.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_LE(heard.Lengths().size(), 1u) << "not the other calls";
}
