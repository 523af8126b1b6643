#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cmath>
#include <filesystem>
#include <optional>
#include <thread>

#include "AlsaCapture.h"
#include "Exceptions.h"
#include "Speaker.h"
#include "Voice.h"

namespace {

using Clock = std::chrono::steady_clock;

// How many samples espeak-ng makes of the call for `number`; a synthesis varies by a few samples.
std::size_t CallLength(const std::string& number) {
  const Speaker speaker(Voice::Language);
  const std::atomic<bool> never{false};
  return speaker.Say(Voice::Call(number), never).samples.size();
}

// The calls as the device hears them, one a sound: at once, or with `pace` as a device takes
// them, 1,764 bytes every 20 ms (twice the pace they are heard at 22,050 Hz).
class CallsHeard {
 public:
  explicit CallsHeard(bool pace = false) : pipe_(pace ? 1764 : 0) {}
  // The samples of each call heard so far, every one that reached the device taken.
  std::vector<std::size_t> Lengths() {
    pipe_.Settle();
    std::vector<std::size_t> lengths = pipe_.Sounds();
    for (auto& bytes : lengths) bytes /= 2;
    return lengths;
  }

 private:
  alsacapture::PacedPipe pipe_;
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

// First in this file, and so the process's first start of espeak-ng, which sets the locale.
TEST_F(VoiceTest, SpeakingLeavesTheProcesssLocaleAsItWas) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
  CallsHeard heard;
  {
    Voice voice;
    voice.Refreshed({"7"}, {"7"});
    ASSERT_TRUE(Quiet(voice));
  }
  EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
  EXPECT_EQ(heard.Lengths().size(), 1u) << "and it spoke";
}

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

TEST_F(VoiceTest, AtMostTheNumbersOfTwoFullPanelsWaitTheirTurn) {
  const std::vector<std::string> all{"101", "102", "103", "104", "105", "106",
                                     "107", "108", "109", "110", "111", "112"};
  CallsHeard heard;
  std::atomic<bool> hold{true};
  {
    Voice voice([&] { return hold.load(); });
    for (std::size_t first = 0; first < all.size(); first += 4)
      voice.Refreshed({all.begin() + first, all.begin() + first + 4}, all);
    hold = false;
    ASSERT_TRUE(Quiet(voice));
  }
  // Counted by their samples: calls that follow each other closely may reach the pipe as one sound.
  std::size_t heardSamples = 0, lastEight = 0;
  for (const std::size_t length : heard.Lengths()) heardSamples += length;
  for (auto number = all.end() - Voice::MostWaiting; number != all.end(); ++number) lastEight += CallLength(*number);
  EXPECT_NEAR(static_cast<double>(heardSamples), static_cast<double>(lastEight), Voice::MostWaiting * 22050 / 50)
      << "the last " << Voice::MostWaiting << " calls, not all " << all.size();
}

// [Sound] Phrase, Repeat, Volume and Language, as the device hears them.
TEST(VoiceCall, ThePhraseHoldsTheNumberInWindows1252OrUtf8) {
  EXPECT_EQ(Voice::Call("17"), "Pedido 17");
  EXPECT_EQ(Voice::Call("17", "Pedido {n}, retire no balc\xE3o"), "Pedido 17, retire no balc\xC3\xA3o");
  EXPECT_EQ(Voice::Call("17", "Pedido {n}, retire no balc\xC3\xA3o"), "Pedido 17, retire no balc\xC3\xA3o");
  EXPECT_EQ(Voice::Call("<b>", "{n} e {n}"), "<b> e <b>") << "every {n}, the text as it stands";
}

TEST_F(VoiceTest, TheCallIsWordedRepeatedAndSoftenedAsTheSiteSays) {
  const auto heardWith = [](const CallSettings& settings) {
    CallsHeard heard;
    {
      Voice voice({}, settings);
      voice.Refreshed({"17"}, {"17"});
      EXPECT_TRUE(Quiet(voice));
    }
    const auto lengths = heard.Lengths();
    return lengths.size() == 1 ? lengths[0] : 0;
  };
  const std::size_t plain = heardWith({});
  ASSERT_GT(plain, 22050u / 2);
  CallSettings worded;
  worded.phrase = "Pedido {n}, retire no balc\xE3o";
  EXPECT_GT(heardWith(worded), plain + 22050u / 2) << "the phrase's words are said";
  CallSettings twice;
  twice.repeat = 2;
  EXPECT_NEAR(static_cast<double>(heardWith(twice)), 2.0 * plain + 0.6 * 22050, 22050 / 20) << "said twice";

  const auto samplesWith = [](const CallSettings& settings) {
    std::filesystem::remove(alsacapture::File());
    {
      Voice voice({}, settings);
      voice.Refreshed({"17"}, {"17"});
      EXPECT_TRUE(Quiet(voice));
    }
    return alsacapture::Take();
  };
  const auto peak = [](const std::vector<std::int16_t>& samples) {
    return samples.empty() ? 0 : *std::max_element(samples.begin(), samples.end());
  };
  const auto full = samplesWith({});
  CallSettings half;
  half.volume = 50;
  const auto softened = samplesWith(half);
  ASSERT_GT(peak(full), 1000);
  EXPECT_NEAR(peak(softened), peak(full) / 2, peak(full) / 20) << "Volume=50 halves the peak";

  CallSettings unknown;
  unknown.language = "painel-no-such-voice";
  testing::internal::CaptureStderr();
  const std::size_t fallback = heardWith(unknown);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("[Sound] Language=painel-no-such-voice cannot be used"), std::string::npos) << log;
  EXPECT_NEAR(static_cast<double>(fallback), static_cast<double>(plain), 22050 / 50) << "said in pt-br";
}

// A number is the database's, a network peer's: espeak-ng would take a control character in it as
// a command that changes every later call (CHAR(1) '5A': a loudness of 5 of 100).
TEST_F(VoiceTest, AControlCharacterInATextCommandsNothing) {
  const Speaker speaker(Voice::Language);
  const std::atomic<bool> never{false};
  const auto rms = [](const Sound& sound) {
    double sum = 0;
    for (const auto sample : sound.samples) sum += double(sample) * sample;
    return sound.samples.empty() ? 0.0 : std::sqrt(sum / double(sound.samples.size()));
  };
  const Sound before = speaker.Say("Pedido 17", never);
  for (const std::string& text :
       {std::string("\x01") + "5A22", std::string("\x01") + "20S22", std::string("\x7F") + "5A22",
        std::string("\xC2\x80") + "5A22", std::string("\xC2\x81") + "5A22", std::string("\xC2\x9F") + "5A22"})
    EXPECT_FALSE(speaker.Say(text, never).samples.empty()) << "the rest said as text";
  const Sound after = speaker.Say("Pedido 17", never);
  EXPECT_NEAR(rms(after), rms(before), rms(before) / 20) << "as loud as before";
  EXPECT_NEAR(double(after.samples.size()), double(before.samples.size()), 22050 / 50) << "as fast as before";
}

// espeak-ng 1.51 overflows a buffer of its own on a long variant ("pt-br+" and 37 letters).
TEST_F(VoiceTest, AVoiceNameTooLongToBeOneIsRefusedBeforeTheLibrarySeesIt) {
  for (const std::string& name : {"pt-br+" + std::string(52, 'a'), "pt-br+" + std::string(27, 'a'),
                                  std::string(33, 'a'), std::string("pt-br\n"), std::string()}) {
    std::string said;
    try {
      Speaker speaker{name};
    } catch (const Exception& error) {
      said = error.Message();
    }
    EXPECT_NE(said.find("is not the name of a voice (at most 32 letters"), std::string::npos) << name << ": " << said;
  }
  CallSettings settings;
  settings.language = "pt-br+" + std::string(52, 'a');
  testing::internal::CaptureStderr();
  { Voice voice({}, settings); }
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("is not the name of a voice"), std::string::npos) << log;
  EXPECT_NE(log.find("using pt-br"), std::string::npos) << log;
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
